// The colour file "kleur.txt" of the program folder: the word check's two background colours.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace rasterbok {

inline constexpr char ColourFileName[] = "kleur.txt";

// A colour of the colour file; red -1 means not set.
using FileColour = std::array<int, 3>;
constexpr FileColour UnsetColour{-1, -1, -1};

struct ColourFile {
  FileColour notFound = UnsetColour;
  FileColour found = UnsetColour;
  friend bool operator==(const ColourFile&, const ColourFile&) = default;
};

constexpr std::size_t ColourLineLimit = 998;  // characters of the first line that are read

// The colours of a colour file's content: up to six decimal integers on its first line (of which
// at most ColourLineLimit characters are read), separated by white space: red, green and blue
// of notFound, then of found. Reading stops at the first text that is not such an integer (or
// does not fit in 32 bits); missing values stay -1.
ColourFile ParseColourFile(std::string_view content);

// The three values of a colour as the word check uses them (each reduced to its low 8 bits),
// or nothing when it is not set.
std::optional<std::array<int, 3>> ColourValue(const FileColour& colour);

// The colours of the program folder's colour file; nothing when there is none, or something other
// than a regular file is in its place (a pipe or a device is passed over, as a missing file is).
std::optional<ColourFile> ReadColourFile(const std::filesystem::path& programFolder);

}  // namespace rasterbok
