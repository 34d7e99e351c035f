// The installer's log: a listing of the program folder appended to "morvo.txt", written by the
// program itself (no command interpreter is started).
#pragma once

#include <filesystem>
#include <string>

namespace rasterbok {

// " Directory of <folder>", a blank line, one line per entry ("." and ".." first, then by name:
// modification time, "<DIR>" or the size, the name), then the file and folder counts. Lines end
// in CR LF. A folder that cannot be read gives the header and "File Not Found".
std::string FolderListing(const std::filesystem::path& folder);

// Appends FolderListing(folder) to logFile; false when the file cannot be written.
bool AppendFolderListing(const std::filesystem::path& folder, const std::filesystem::path& logFile);

}  // namespace rasterbok
