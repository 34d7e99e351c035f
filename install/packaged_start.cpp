/*
 * Finds the packaged word list from the program's own path and gives the user's folder a copy of
 * it. IsPackagedProgram tests the path that PackagedWordList computes;
 * PreparePackagedProgramFolder takes the list's path from its caller.
 */
#include "install/packaged_start.h"

#include <system_error>

namespace rasterbok {

std::filesystem::path PackagedWordList(const std::filesystem::path& modulePath) {
  return modulePath.parent_path().parent_path() / "share" / "rasterbok" / "comp.trie";
}

bool IsPackagedProgram(const std::filesystem::path& modulePath) {
  std::error_code error;
  return std::filesystem::is_regular_file(PackagedWordList(modulePath), error);
}

bool PreparePackagedProgramFolder(const std::filesystem::path& programFolder, const std::filesystem::path& packagedList) {
  std::error_code error;
  std::filesystem::create_directories(programFolder, error);
  // Tests the folder itself, as create_directories also returns false for one that exists.
  if (!std::filesystem::is_directory(programFolder, error)) return false;
  const std::filesystem::path target = programFolder / "comp.trie";
  // The link itself is looked at, so even a link that leads nowhere counts as a list and stays.
  if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) return true;

  // A checksum left from another list would refuse the packaged one as damaged.
  std::filesystem::remove(programFolder / "comp.trie.sha256", error);
  std::filesystem::path part = target;
  part += ".part";
  // Overwriting lets a part file left by an interrupted start be replaced.
  std::filesystem::copy_file(packagedList, part, std::filesystem::copy_options::overwrite_existing, error);
  if (!error) std::filesystem::rename(part, target, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return false;
  }
  return true;
}

}  // namespace rasterbok
