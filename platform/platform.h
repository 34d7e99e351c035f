// The operating-system services the program needs that are not windows: message boxes, sounds,
// file and drive facts, the program's own path, copying and attributes, and the one download.
//
// A plain interface so that the installer and the user interface can be run by a test that
// answers every question itself (tests/support/scripted_platform.h); QtPlatform
// (platform/qt_platform.h) is the implementation the program uses. Texts are byte strings in
// the ANSI code page (Windows-1252), as everywhere in the program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rasterbok {

enum class MessageIcon { None, Stop, Question, Exclamation, Information };
// YesNo has Ja as its default button, YesNoDefaultNo Nee (for a question whose Ja cannot be
// undone), YesNoCancel Ja with Annuleren besides.
enum class MessageButtons { Ok, YesNo, YesNoDefaultNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  // True: the box belongs to the main window (modal over it); false: a box without owner.
  bool ownedByMainWindow = false;
  friend bool operator==(const MessageRequest&, const MessageRequest&) = default;
};

// The kinds of the system's message beep.
enum class SystemSound { Simple, Asterisk, Exclamation, Hand, Question, Ok };

struct CopyResult {
  bool ok = false;
  int errorCode = 0;  // the system's error number when the copy failed (errno; GetLastError on Windows)
};

// One file of a set written together: its path and its whole new contents.
struct FileContents {
  std::filesystem::path path;
  std::string bytes;
};

struct DownloadResult {
  bool ok = false;
  std::string error;  // what went wrong, for the developer; never shown as the user's message
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the message and waits for the answer; a box closed without choosing answers No (Yes/No
  // boxes), Cancel (Yes/No/Cancel) or Ok.
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;

  // Starts the system sound of that kind and returns at once.
  virtual void MessageBeep(SystemSound sound) = 0;
  // A tone of that pitch (Hz) and length (ms); returns when it has ended. False when no tone
  // could be played (no sound device, values outside 37..32767 Hz or a length of 0 or less).
  virtual bool Beep(int frequency, int duration) = 0;
  // Plays a WAV file and returns when it has ended. False when the file is missing, is not a
  // WAV file the program can play, or no sound device is there.
  virtual bool PlayWaveFile(const std::filesystem::path& file) = 0;

  virtual bool FileExists(const std::filesystem::path& path) = 0;
  // Whether the path lies on a local, non-removable file system.
  virtual bool IsFixedDrive(const std::filesystem::path& path) = 0;
  // Full path of the running program file.
  virtual std::filesystem::path ProgramPath() = 0;

  // Creates the folder; one that exists already counts as created.
  virtual bool CreateFolder(const std::filesystem::path& folder) = 0;
  // Copies the file, replacing an existing target.
  virtual CopyResult CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Makes the file an ordinary writable file (clears read-only). False when there is no such
  // file or its attributes cannot be changed.
  virtual bool SetNormalAttributes(const std::filesystem::path& path) = 0;

  // Replaces the files as one set: a reader afterwards finds every old file or every new one,
  // also after a crash halfway. Returns 0 or the error code (files/failure_reason.h).
  virtual int ReplaceFiles(const std::vector<FileContents>& files) = 0;

  // Fetches the address (https: checked against the system's certificates, http:, file:) into
  // target. The target is replaced only when the whole download succeeded.
  virtual DownloadResult Download(const std::string& address, const std::filesystem::path& target) = 0;
};

}  // namespace rasterbok
