#include "install/packaged_start.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace rasterbok {
namespace {

// A file's bytes; nothing when it cannot be read whole.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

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

  std::optional<std::string> bytes = ReadWhole(packagedList);
  if (!bytes) return false;
  std::vector<FileContents> files{{target, std::move(*bytes)}};
  // The long words' letters made with the list travel with it; without them the draw builds
  // them in memory, and a file left from another list is refused by its fingerprint.
  std::filesystem::path letters = packagedList;
  letters += ".letters";
  if (std::optional<std::string> letterBytes = ReadWhole(letters)) {
    files.push_back({programFolder / "comp.trie.letters", std::move(*letterBytes)});
  }
  // A checksum left from another list would refuse the packaged one as damaged.
  std::filesystem::remove(programFolder / "comp.trie.sha256", error);
  return platform.ReplaceFiles(files) == 0;
}

}  // namespace rasterbok
