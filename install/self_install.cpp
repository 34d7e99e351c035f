#include "install/self_install.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "install/folder_listing.h"
#include "platform/ansi_text.h"
#include "resources/version.h"

namespace rasterbok {
namespace {

constexpr char Caption[] = "Rasterbok";

void Tell(Platform& platform, const std::string& text, MessageIcon icon) {
  platform.ShowMessage({text, Caption, icon, MessageButtons::Ok, false});
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// What the installer made itself, and so may take away again after a failed download.
struct InstallTrace {
  bool madeFolder = false;
  bool madeWordList = false;
};

// Leaves the disk as it was before the installer ran: an existing folder and its files are never
// touched, and a folder that holds anything else than what was made here stays.
void RemoveWhatWasMade(const InstallTrace& trace, const std::filesystem::path& folder,
                       const std::filesystem::path& wordList) {
  std::error_code ignored;
  if (trace.madeWordList) std::filesystem::remove(wordList, ignored);
  if (trace.madeFolder) std::filesystem::remove(folder, ignored);  // only when empty
}

// Copies one file into the program folder as the installer copies the program: an earlier,
// read-only copy is replaced. Tells the user when it fails.
bool CopyIntoFolder(Platform& platform, const std::filesystem::path& from, const std::filesystem::path& target) {
  platform.SetNormalAttributes(target);  // there may be no earlier copy
  const CopyResult copy = platform.CopyFile(from, target);
  if (!copy.ok) {
    Tell(platform, "Installatie van " + PathToAnsi(target) + " mislukt. Fout=" + std::to_string(copy.errorCode),
         MessageIcon::Stop);
    return false;
  }
  platform.SetNormalAttributes(target);
  return true;
}

// A drive ("C:") or a stream name (":") is outside the folder too, on every system.
bool StaysInsideTheFolder(const std::filesystem::path& relative) {
  if (relative.empty() || relative.has_root_name() || relative.has_root_directory()) return false;
  if (relative.string().find(':') != std::string::npos) return false;
  return std::none_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) {
    return part == ".." || part == ".";
  });
}

}  // namespace

std::vector<std::filesystem::path> ProgramCompanions(const std::filesystem::path& programFile) {
  std::vector<std::filesystem::path> companions;
  std::ifstream list(programFile.parent_path() / ProgramFilesListName, std::ios::binary);
  if (!list) return companions;
  companions.emplace_back(ProgramFilesListName);
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::replace(line.begin(), line.end(), '\\', '/');
    const std::filesystem::path relative = std::filesystem::path(line).lexically_normal();
    if (!StaysInsideTheFolder(relative) || relative == programFile.filename() || relative == ProgramCopyName() || relative == "comp.trie" ||
        relative == "comp.trie.sha256" || relative == ProgramFilesListName) {
      continue;
    }
    companions.push_back(relative);
  }
  return companions;
}

const char* ProgramCopyName() {
#ifdef _WIN32
  return "Tavik2002.exe";
#else
  return "Tavik2002";
#endif
}

std::string InstalledMessage(const std::filesystem::path& programFolder) {
#ifdef _WIN32
  (void)programFolder;
  return std::string("Rasterbok [") + VersionText + "]\nstaat nu op schijf C : in de folder c : \\Rasterbok";
#else
  // The folder is not on drive C here: the message names the folder it is in.
  return std::string("Rasterbok [") + VersionText + "]\nstaat nu in de folder " + PathToAnsi(programFolder);
#endif
}

SelfInstallResult SelfInstall(Platform& platform, const SelfInstallSetup& setup) {
  const MessageAnswer answer = platform.ShowMessage({"Wenst U het programma op de harde schijf te installeren?",
                                                     Caption, MessageIcon::Question, MessageButtons::YesNo, false});
  if (answer != MessageAnswer::Yes) return SelfInstallResult::Declined;

  const std::filesystem::path wordList = setup.programFolder / "comp.trie";
  const InstallTrace trace{!Exists(setup.programFolder), !Exists(wordList)};
  platform.CreateFolder(setup.programFolder);  // an existing folder is fine; not checked

  // The checksum of a list made here would refuse the downloaded list as damaged.
  std::error_code ignored;
  std::filesystem::remove(setup.programFolder / "comp.trie.sha256", ignored);
  if (!platform.Download(setup.wordListAddress, wordList).ok) {
    RemoveWhatWasMade(trace, setup.programFolder, wordList);
    Tell(platform, "Kon de woordenlijst niet ophalen van de website", MessageIcon::Stop);
    return SelfInstallResult::DownloadFailed;
  }

  AppendFolderListing(setup.programFolder, setup.programFolder / "morvo.txt");  // not checked

  if (!CopyIntoFolder(platform, setup.modulePath, setup.programFolder / ProgramCopyName())) {
    return SelfInstallResult::CopyFailed;
  }
  // The Windows program cannot start without its DLLs and Qt's plugins beside it.
  for (const std::filesystem::path& companion : ProgramCompanions(setup.modulePath)) {
    const std::filesystem::path target = setup.programFolder / companion;
    if (companion.has_parent_path()) platform.CreateFolder(target.parent_path());
    if (!CopyIntoFolder(platform, setup.modulePath.parent_path() / companion, target)) {
      return SelfInstallResult::CopyFailed;
    }
  }
  Tell(platform, InstalledMessage(setup.programFolder), MessageIcon::None);
  return SelfInstallResult::Installed;
}

int SelfInstallExitCode(SelfInstallResult result) { return result == SelfInstallResult::DownloadFailed ? 1 : 0; }

}  // namespace rasterbok
