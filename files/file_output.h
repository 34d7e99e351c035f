// Reading and writing the program's text files the same way on every platform.
//
// Text outputs reach the disk with CR LF line ends (what text mode gives on Windows), and a
// save never destroys what was there: it is a file set of one (file_set.h). Readers accept LF
// and CR LF line ends and read regular files only.
//
// Results are 0 on success or an error code (failure_reason.h) on failure.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rasterbok {

// A file name as the program's texts hold it, and back: UTF-8 on Windows (whose names are UTF-16
// and whose narrow strings would hold only the ANSI code page), the name's own bytes elsewhere.
std::string FileNameText(const std::filesystem::path& name);
std::filesystem::path PathOfFileNameText(std::string_view text);

// The bytes that a text-mode write of text puts on disk: every LF becomes CR LF.
std::string TextModeBytes(std::string_view text);

// Writes bytes to path as ReplaceFileSet does for one item: a regular file is replaced through a
// temporary file beside it (a symbolic link is followed, the mode is kept), a character device
// or a pipe with a reader is written into, anything else is refused. When any step fails the
// target is untouched and no temporary file remains.
int ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// ReplaceFile with TextModeBytes(text).
int ReplaceTextFile(const std::filesystem::path& path, std::string_view text);

// Appends bytes to the end of path, made when it is missing. Only a new or regular file: a pipe
// without reader would hold the writer up for ever, so anything else gives NotRegularFile.
int AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// No text file of the program holds a line this long; a file that does is not read, so that a
// wrong file (a large binary without line ends) cannot take all memory.
constexpr std::size_t MaxTextLineBytes = std::size_t{64} << 20;

// Reads at most maxLines lines of a text file into lines (which is cleared first). A line ends
// at LF; a CR right before the LF, or at the very end of the file, is dropped. A last line
// without LF counts as a line. Only regular files are read (a folder gives EISDIR, a device or
// pipe NotRegularFile at once, without waiting for a writer), and a line longer than
// MaxTextLineBytes gives LineTooLong. On failure lines is left empty.
int ReadTextLines(const std::filesystem::path& path, std::size_t maxLines,
                  std::vector<std::string>& lines);

// Splits text held in memory into lines by the same rules as ReadTextLines.
std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines);

}  // namespace rasterbok
