// Where the tool finds its word list when the program folder (platform/program_folder.h) has
// none, and the running program file.
#pragma once

#include <filesystem>
#include <vector>

namespace rasterbok::cli {

// The word lists to take when the program folder has none, for the tool at executable: the one a
// package puts beside it (../share/rasterbok/comp.trie, so an unpacked package works the same),
// then, for the tool of a build tree, the list that build made (buildFolder is the folder the
// build puts the tool in, buildList that list; either may be empty).
std::vector<std::filesystem::path> SpareWordLists(const std::filesystem::path& executable,
                                                  const std::filesystem::path& buildFolder,
                                                  const std::filesystem::path& buildList);

// The running program file (/proc/self/exe), empty when it cannot be told.
std::filesystem::path RunningExecutable();

}  // namespace rasterbok::cli
