// The printf fields of the file templates ("%d", "%5d", "%-10s", ...), appended to a text.
// Strings go in whole, whatever their length or content, which printf's "%s" would not do for
// a text holding a NUL byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rasterbok {

// "%d"
inline void AppendDecimal(std::string& out, long long value) { out += std::to_string(value); }

// "%-<width>s": left-aligned, padded with blanks on the right; a longer text is not cut.
inline void AppendLeft(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// "%<width>s": right-aligned, padded with blanks on the left.
inline void AppendRight(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

// "%-<width>d" and "%<width>d".
inline void AppendDecimalLeft(std::string& out, long long value, std::size_t width) {
  AppendLeft(out, std::to_string(value), width);
}
inline void AppendDecimalRight(std::string& out, long long value, std::size_t width) {
  AppendRight(out, std::to_string(value), width);
}

// "%-<width>c" and "%c".
inline void AppendCharLeft(std::string& out, char c, std::size_t width) {
  AppendLeft(out, std::string_view(&c, 1), width);
}

}  // namespace rasterbok
