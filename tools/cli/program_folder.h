// The program folder: the folder named by RASTERBOK_HOME; without it, on Windows C:\Rasterbok,
// elsewhere "Rasterbok" in the user's home folder. comp.trie and the settings file are looked
// for there.
#pragma once

#include <filesystem>

namespace rasterbok::cli {

// rasterbokHome and home are the values of RASTERBOK_HOME and HOME (UTF-8), nullptr when unset;
// an empty value counts as unset. Outside Windows, without either, the folder is "Rasterbok" in
// the working directory.
std::filesystem::path ProgramFolder(const char* rasterbokHome, const char* home);

}  // namespace rasterbok::cli
