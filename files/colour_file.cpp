/*
 * Turns the first line of a small text file into two colours. The file is read up to a fixed limit
 * and parsed number by number until one fails, and the raw integers are kept as they stand;
 * reducing a colour to bytes is a separate later step.
 */
#include "files/colour_file.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "files/native_file.h"

namespace rasterbok {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

ColourFile ParseColourFile(std::string_view content) {
  std::string_view line = content.substr(0, std::min(content.find('\n'), content.size()));
  line = line.substr(0, std::min(line.size(), ColourLineLimit));
  std::array<int, 6> values{-1, -1, -1, -1, -1, -1};
  std::size_t at = 0;
  for (int& value : values) {
    while (at < line.size() && IsSpace(line[at])) ++at;
    std::size_t start = at;
    if (at < line.size() && line[at] == '+') ++start;  // "%d" takes a plus sign; from_chars does not
    int number = 0;
    const auto [end, error] = std::from_chars(line.data() + start, line.data() + line.size(), number);
    // The second test refuses "+-5": with the plus skipped, from_chars would accept the minus sign
    // that "%d" rejects there.
    if (error != std::errc() || (start > at && start < line.size() && line[start] == '-')) break;
    value = number;
    at = static_cast<std::size_t>(end - line.data());
  }
  ColourFile colours;
  std::copy_n(values.begin(), 3, colours.notFound.begin());
  std::copy_n(values.begin() + 3, 3, colours.found.begin());
  return colours;
}

std::optional<std::array<int, 3>> ColourValue(const FileColour& colour) {
  // Red alone decides: "-1 5 5" counts as unset, while "300 -1 0" gives 44, 255, 0.
  if (colour[0] == -1) return std::nullopt;
  return std::array<int, 3>{colour[0] & 0xFF, colour[1] & 0xFF, colour[2] & 0xFF};
}

std::optional<ColourFile> ReadColourFile(const std::filesystem::path& programFolder) {
  std::string line;
  if (ReadRegularFile(programFolder / ColourFileName, ColourLineLimit, line) != 0) return std::nullopt;
  return ParseColourFile(line);
}

}  // namespace rasterbok
