/*
 * Works out fallback paths for the word list from the place of the program file, and asks the
 * operating system for that place. An empty executable path, the answer when the system cannot
 * tell, yields an empty list.
 */
#include "tools/cli/program_folder.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tools/cli/text_path.h"

namespace rasterbok::cli {

std::vector<std::filesystem::path> SpareWordLists(const std::filesystem::path& executable,
                                                  const std::filesystem::path& buildFolder,
                                                  const std::filesystem::path& buildList) {
  std::vector<std::filesystem::path> lists;
  if (executable.empty()) return lists;
  const std::filesystem::path folder = executable.parent_path();
  lists.push_back(folder.parent_path() / "share" / "rasterbok" / "comp.trie");
  std::error_code error;
  // The error code overload returns false when a folder does not exist instead of throwing, so a
  // missing build folder only leaves buildList out.
  if (!buildFolder.empty() && !buildList.empty() && std::filesystem::equivalent(folder, buildFolder, error)) {
    lists.push_back(buildList);
  }
  return lists;
}

std::filesystem::path RunningExecutable() {
#ifdef _WIN32
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A truncated name gives a length equal to the buffer size, a complete one less: with 260
    // characters of room, a path of 300 returns 260, then fits after doubling to 520.
    if (length < name.size()) return std::filesystem::path(name.substr(0, length));
    name.resize(name.size() * 2);  // cut off: the name is longer than the buffer
  }
#else
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
#endif
}

}  // namespace rasterbok::cli
