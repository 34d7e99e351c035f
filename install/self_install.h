// The self-installer: started when the program does not run from its program folder, it offers
// to install, downloads the word list into the folder, appends a listing of the folder to
// "morvo.txt" and copies the running program file there, with the files it needs beside it when
// the build listed them (the Windows program's DLLs and Qt's plugins). It never starts the copy.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rasterbok {

// "Tavik2002.exe" on Windows, "Tavik2002" elsewhere.
const char* ProgramCopyName();

// The list of the program's files that the Windows build lays beside the program (one path
// relative to the program's folder a line, with backslashes; itself not among them).
constexpr char ProgramFilesListName[] = "rasterbok-files.txt";

// The files to copy with the program: those of the list beside programFile, the list itself
// among them, relative to its folder; not the program (copied under its own name), nor the word
// list and its checksum (downloaded instead). Empty without a list. A line that would reach
// outside the folder is passed over.
std::vector<std::filesystem::path> ProgramCompanions(const std::filesystem::path& programFile);

struct SelfInstallSetup {
  std::filesystem::path programFolder;  // where to install
  std::filesystem::path modulePath;     // the running program file, the source of the copy
  std::string wordListAddress;          // see install/wordlist_address.h
};

enum class SelfInstallResult {
  Declined,        // the user answered No
  Installed,       // word list downloaded and program copied
  CopyFailed,      // the word list is there, the copy is not; the user was told
  DownloadFailed,  // the user was told; the process must end with exit code 1
};

SelfInstallResult SelfInstall(Platform& platform, const SelfInstallSetup& setup);

// The process's exit code after the installer: 1 after a failed download, else 0.
int SelfInstallExitCode(SelfInstallResult result);

// The message shown after a successful installation.
std::string InstalledMessage(const std::filesystem::path& programFolder);

}  // namespace rasterbok
