/*
 * Stands in for the platform in tests: results come from public members that the test sets, and
 * most calls are logged in others for it to inspect. File operations first consult the injected
 * failures and otherwise work on the real disk. FileExists, IsFixedDrive, ProgramPath and
 * ReplaceFiles leave no record.
 */
#include "tests/support/scripted_platform.h"

#include <cerrno>

#include "files/file_set.h"
#include "platform/file_services.h"

namespace rasterbok {

MessageAnswer ScriptedPlatform::ShowMessage(const MessageRequest& request) {
  messages.push_back(request);
  // A box with only an OK button takes nothing from answers, so the script needs entries for real
  // questions only.
  if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  if (answers.empty()) return unansweredQuestion;
  const MessageAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedPlatform::MessageBeep(SystemSound sound) { beeps.push_back(sound); }

bool ScriptedPlatform::Beep(int frequency, int duration) {
  tones.emplace_back(frequency, duration);
  return toneResult;
}

bool ScriptedPlatform::PlayWaveFile(const std::filesystem::path& file) {
  playedFiles.push_back(file);
  return playResult ? playResult(file) : FileExistsOnDisk(file);
}

bool ScriptedPlatform::FileExists(const std::filesystem::path& path) { return FileExistsOnDisk(path); }

bool ScriptedPlatform::IsFixedDrive(const std::filesystem::path&) { return fixedDrive; }

std::filesystem::path ScriptedPlatform::ProgramPath() { return programPath; }

bool ScriptedPlatform::CreateFolder(const std::filesystem::path& folder) {
  // The call is logged before the injected failure, so refused attempts show up in fileCalls too.
  fileCalls.push_back("CreateFolder " + folder.string());
  if (failingFolders.count(folder) != 0) return false;
  return CreateFolderOnDisk(folder);
}

CopyResult ScriptedPlatform::CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  fileCalls.push_back("CopyFile " + from.string() + " " + to.string());
  if (readOnly.count(to) != 0) return {false, EACCES};
  return CopyFileOnDisk(from, to);
}

bool ScriptedPlatform::SetNormalAttributes(const std::filesystem::path& path) {
  fileCalls.push_back("SetNormalAttributes " + path.string());
  // Lifting the mark lets a repeated CopyFile to this path go through to the disk.
  readOnly.erase(path);
  return SetNormalAttributesOnDisk(path);
}

int ScriptedPlatform::ReplaceFiles(const std::vector<FileContents>& files) {
  std::vector<FileSetItem> items;
  for (const FileContents& file : files) {
    // One file in such a folder refuses the whole set before any is written. Only the direct
    // parent is compared, so subfolders need their own entry.
    if (readOnlyFolders.count(file.path.parent_path()) != 0) return EROFS;
    items.push_back({file.path, file.bytes});
  }
  return ReplaceFileSet(items).error;
}

DownloadResult ScriptedPlatform::Download(const std::string& address, const std::filesystem::path& target) {
  fileCalls.push_back("Download " + address + " " + target.string());
  if (!download) return {false, "no network"};
  return download(address, target);
}

}  // namespace rasterbok
