// The program folder outside Windows: the folder named by RASTERBOK_HOME, or "Rasterbok" in the
// user's home folder when that is not set. comp.trie and the settings file are looked for there.
#pragma once

#include <filesystem>
#include <vector>

namespace rasterbok::cli {

// rasterbokHome and home are the values of RASTERBOK_HOME and HOME, nullptr when unset; an empty
// value counts as unset. Without either, the folder is "Rasterbok" in the working directory.
std::filesystem::path ProgramFolder(const char* rasterbokHome, const char* home);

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
