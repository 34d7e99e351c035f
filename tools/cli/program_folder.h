// The program folder outside Windows: the folder named by RASTERBOK_HOME, or "Rasterbok" in the
// user's home folder when that is not set. comp.trie and the settings file are looked for there.
#pragma once

#include <filesystem>

namespace rasterbok::cli {

// rasterbokHome and home are the values of RASTERBOK_HOME and HOME, nullptr when unset; an empty
// value counts as unset. Without either, the folder is "Rasterbok" in the working directory.
std::filesystem::path ProgramFolder(const char* rasterbokHome, const char* home);

}  // namespace rasterbok::cli
