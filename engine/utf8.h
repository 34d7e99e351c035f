// The one UTF-8 decoder and encoder of the program: the plain word list, player names and answers, file names.
// It tells each caller exactly what it found, a code point or what is wrong with the bytes, and
// leaves to the caller what to do with bad bytes (refuse the text, or put a replacement).
//
// Header-only and on the standard library alone, so that platform/, which does not link the
// engine, decodes file names with it as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rasterbok {

enum class Utf8Fault : std::uint8_t {
  None,
  StrayByte,     // a continuation byte with no lead before it, or F8..FF, which UTF-8 never uses
  Truncated,     // the text ends, or a byte that continues nothing comes, before the sequence is whole
  Overlong,      // a longer form than the code point needs; C0 and C1 can start nothing else
  Surrogate,     // U+D800..U+DFFF, kept for UTF-16
  AboveUnicode,  // past U+10FFFF; F5..F7 can start nothing else
};

// One sequence: a code point, or one invalid piece of the text.
struct Utf8Sequence {
  char32_t codePoint = 0;  // U+FFFD for an invalid piece
  std::uint8_t length = 1;  // bytes it takes, 1 to 4
  Utf8Fault fault = Utf8Fault::None;

  constexpr bool IsValid() const { return fault == Utf8Fault::None; }
  friend constexpr bool operator==(const Utf8Sequence&, const Utf8Sequence&) = default;
};

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The sequence that starts at text[at] (at < text.size()). An invalid piece is the lead byte with
// the continuation bytes that follow it, up to as many as the lead announces (two bytes for
// C2..DF, three for E0..EF, four for F0..F7), so that a broken sequence counts once; a byte that
// starts no sequence (80..C1, F8..FF) is a piece on its own. The next sequence starts at
// at + length.
constexpr Utf8Sequence DecodeUtf8(std::string_view text, std::size_t at) {
  const auto invalid = [](int length, Utf8Fault fault) {
    return Utf8Sequence{ReplacementCharacter, static_cast<std::uint8_t>(length), fault};
  };
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, Utf8Fault::None};
  if (lead < 0xC0 || lead >= 0xF8) return invalid(1, Utf8Fault::StrayByte);
  if (lead < 0xC2) return invalid(1, Utf8Fault::Overlong);
  const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t point = lead & (0x7Fu >> length);
  for (int k = 1; k < length; ++k) {
    if (at + k >= text.size()) return invalid(k, Utf8Fault::Truncated);
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return invalid(k, Utf8Fault::Truncated);
    point = point << 6 | (next & 0x3Fu);
  }
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};  // by length
  if (point < Smallest[length]) return invalid(length, Utf8Fault::Overlong);
  if (point >= 0xD800 && point <= 0xDFFF) return invalid(length, Utf8Fault::Surrogate);
  if (point > 0x10FFFF) return invalid(length, Utf8Fault::AboveUnicode);
  return {point, static_cast<std::uint8_t>(length), Utf8Fault::None};
}

// The sequences of a whole text in order, for a range-for.
class Utf8Sequences {
 public:
  class Iterator {
   public:
    constexpr Iterator(std::string_view text, std::size_t at) : text_(text), at_(at) { Decode(); }
    constexpr const Utf8Sequence& operator*() const { return current_; }
    constexpr Iterator& operator++() {
      at_ += current_.length;
      Decode();
      return *this;
    }
    constexpr bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    constexpr void Decode() {
      if (at_ < text_.size()) current_ = DecodeUtf8(text_, at_);
    }
    std::string_view text_;
    std::size_t at_;
    Utf8Sequence current_;
  };

  constexpr explicit Utf8Sequences(std::string_view text) : text_(text) {}
  constexpr Iterator begin() const { return {text_, 0}; }
  constexpr Iterator end() const { return {text_, text_.size()}; }

 private:
  std::string_view text_;
};

// Whether the whole text is well-formed UTF-8.
constexpr bool IsValidUtf8(std::string_view text) {
  for (const Utf8Sequence& sequence : Utf8Sequences(text)) {
    if (!sequence.IsValid()) return false;
  }
  return true;
}

// Appends code point c (at most U+10FFFF, no surrogate) in its shortest form.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace rasterbok
