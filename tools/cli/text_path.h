// File names on the command line and in the tool's messages. The tool's texts are UTF-8: the
// arguments as Linux passes them, and on Windows the UTF-16 command line converted (main.cpp),
// so that a name in any script reaches the file system whole rather than through the ANSI code
// page, which holds only Western European letters.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rasterbok::cli {

std::filesystem::path PathFromText(const std::string& text);
std::string TextFromPath(const std::filesystem::path& path);

// The process's arguments after the program name, as UTF-8. On Windows they are read again
// from the system's UTF-16 command line (argv holds them in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace rasterbok::cli
