/*
 * Works out, from environment values and the tool's own path, where the program folder is and
 * which word lists can stand in for a missing one. The returned paths are not checked for
 * existence.
 */
#include "tools/cli/program_folder.h"

#include <system_error>

namespace rasterbok::cli {

std::filesystem::path ProgramFolder(const char* rasterbokHome, const char* home) {
  if (rasterbokHome != nullptr && *rasterbokHome != '\0') return rasterbokHome;
  const std::filesystem::path base = home != nullptr && *home != '\0' ? home : ".";
  return base / "Rasterbok";
}

std::vector<std::filesystem::path> SpareWordLists(const std::filesystem::path& executable,
                                                  const std::filesystem::path& buildFolder,
                                                  const std::filesystem::path& buildList) {
  std::vector<std::filesystem::path> lists;
  if (executable.empty()) return lists;
  const std::filesystem::path folder = executable.parent_path();
  lists.push_back(folder.parent_path() / "share" / "rasterbok" / "comp.trie");
  std::error_code error;
  // equivalent compares the folders on disk, not their spelling, so links still match. Given
  // error, it returns false for a missing folder instead of throwing.
  if (!buildFolder.empty() && !buildList.empty() && std::filesystem::equivalent(folder, buildFolder, error)) {
    lists.push_back(buildList);
  }
  return lists;
}

std::filesystem::path RunningExecutable() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

}  // namespace rasterbok::cli
