// The program's Platform on Qt: message boxes with "Ja"/"Nee", sounds through Qt Multimedia,
// file facts from the standard library and the system, and the download on Qt Network.
//
// Needs a QApplication. The sound and download calls block the calling thread until they are
// done, without handling the caller's events meanwhile: like the system calls they stand in for,
// a tone or a download never lets a click or a timer of the window run in between.
#pragma once

#include <memory>

#include "platform/platform.h"

class QWidget;

namespace rasterbok {

class QtPlatform final : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  // The window that owned message boxes are modal over; none until the main window exists.
  void SetMainWindow(QWidget* window);

  MessageAnswer ShowMessage(const MessageRequest& request) override;
  void MessageBeep(SystemSound sound) override;
  bool Beep(int frequency, int duration) override;
  bool PlayWaveFile(const std::filesystem::path& file) override;
  bool FileExists(const std::filesystem::path& path) override;
  bool IsFixedDrive(const std::filesystem::path& path) override;
  std::filesystem::path ProgramPath() override;
  bool CreateFolder(const std::filesystem::path& folder) override;
  CopyResult CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool SetNormalAttributes(const std::filesystem::path& path) override;
  int ReplaceFiles(const std::vector<FileContents>& files) override;
  DownloadResult Download(const std::string& address, const std::filesystem::path& target) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Blocking download on Qt Network, used by QtPlatform::Download; exposed for the tests.
DownloadResult DownloadToFile(const std::string& address, const std::filesystem::path& target);

// Whether a file system type names a network file system (nfs, cifs, sshfs, ...).
bool IsNetworkFileSystem(const std::string& type);

}  // namespace rasterbok
