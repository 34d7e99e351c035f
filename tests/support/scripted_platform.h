// A Platform for tests that answers every question from a script and records what it was asked.
// Files are real (in the test's own folder), except what a test injects: read-only files, a
// failing folder, the download.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace rasterbok {

class ScriptedPlatform final : public Platform {
 public:
  // Answers to Yes/No questions, in order; once they run out, every question is answered
  // unansweredQuestion.
  std::deque<MessageAnswer> answers;
  MessageAnswer unansweredQuestion = MessageAnswer::No;
  std::vector<MessageRequest> messages;  // every box shown, in order

  std::vector<SystemSound> beeps;
  std::vector<std::pair<int, int>> tones;           // Beep(frequency, duration) calls
  bool toneResult = true;
  std::vector<std::filesystem::path> playedFiles;   // PlayWaveFile calls
  std::function<bool(const std::filesystem::path&)> playResult;  // empty: the file exists

  std::filesystem::path programPath = "/opt/elsewhere/Tavik2002";
  // The program file of a program started from its folder: on Windows the folder check asks for
  // C:\Rasterbok, whatever folder the test's program works in.
  static std::filesystem::path ProgramIn(const std::filesystem::path& folder) {
#ifdef _WIN32
    (void)folder;
    return "C:\\Rasterbok\\Tavik2002.exe";
#else
    return folder / "Tavik2002";
#endif
  }
  bool fixedDrive = true;

  // Files the simulated system holds as read-only: copying over one fails with EACCES until
  // SetNormalAttributes clears it (root could write them, so real modes cannot show this).
  std::set<std::filesystem::path> readOnly;
  // Folders in which no file can be written (a read-only file system).
  std::set<std::filesystem::path> readOnlyFolders;
  // Folders whose creation fails.
  std::set<std::filesystem::path> failingFolders;
  // The download; empty: every download fails as without a network.
  std::function<DownloadResult(const std::string& address, const std::filesystem::path& target)> download;

  // The file calls in order: "CreateFolder <path>", "Download <address> <target>",
  // "SetNormalAttributes <path>", "CopyFile <from> <to>".
  std::vector<std::string> fileCalls;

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
  // Fails with EROFS when a file lies in a folder of readOnlyFolders.
  int ReplaceFiles(const std::vector<FileContents>& files) override;
  DownloadResult Download(const std::string& address, const std::filesystem::path& target) override;
};

}  // namespace rasterbok
