#include "install/packaged_start.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace rasterbok {

std::filesystem::path PackagedWordList(const std::filesystem::path& modulePath) {
  return modulePath.parent_path().parent_path() / "share" / "rasterbok" / "comp.trie";
}

bool IsPackagedProgram(const std::filesystem::path& modulePath) {
  std::error_code error;
  return std::filesystem::is_regular_file(PackagedWordList(modulePath), error);
}

bool PreparePackagedProgramFolder(Platform& platform, const std::filesystem::path& programFolder,
                                  const std::filesystem::path& packagedList) {
  std::error_code error;
  std::filesystem::create_directories(programFolder, error);
  if (!std::filesystem::is_directory(programFolder, error)) return false;
  const std::filesystem::path target = programFolder / "comp.trie";
  if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) return true;

  std::ifstream in(packagedList, std::ios::binary);
  if (!in) return false;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  // A checksum left from another list would refuse the packaged one as damaged.
  std::filesystem::remove(programFolder / "comp.trie.sha256", error);
  return platform.ReplaceFiles({{target, std::move(bytes)}}) == 0;
}

}  // namespace rasterbok
