// The program folder, where comp.trie, the settings file and the games are, for the window and
// rasterbok-cli alike: the folder named by RASTERBOK_HOME when it is set and not empty; without
// it C:\Rasterbok on Windows, elsewhere "Rasterbok" in the home folder (in the working directory
// when there is no home either).
#pragma once

#include <filesystem>
#include <optional>

namespace rasterbok {

// rasterbokHome and home: the values of RASTERBOK_HOME and HOME, nullopt when unset; an empty
// value counts as unset.
std::filesystem::path ProgramFolder(const std::optional<std::filesystem::path>& rasterbokHome,
                                    const std::optional<std::filesystem::path>& home);

// An environment variable as a path (read as UTF-16 on Windows, so that any name arrives whole),
// nullopt when it is not set.
std::optional<std::filesystem::path> EnvironmentPath(const char* name);

}  // namespace rasterbok
