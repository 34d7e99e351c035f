#include "platform/ansi_text.h"

#include <array>
#include <cstdint>

#include "engine/utf8.h"

namespace rasterbok {
namespace {

// Unicode of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points 0x80..0x9F are not passed straight through, since most of those bytes stand for
// other characters. The place in the table gives the byte: 0x20AC is at 0, so it becomes 0x80.
char AnsiOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < HighControls.size(); ++i) {
    if (HighControls[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char ch : ansi) {
    // A plain char may be signed, and a negative value would miss the table.
    const auto b = static_cast<std::uint8_t>(ch);
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // An invalid piece becomes one '?' (U+FFFD is not in the code page).
  for (const Utf8Sequence& sequence : Utf8Sequences(utf8)) out += AnsiOf(sequence.codePoint);
  return out;
}

std::string PathToAnsi(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  // u8string is UTF-8 on every system, whereas string() on Windows is not bound to be.
  return Utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

}  // namespace rasterbok
