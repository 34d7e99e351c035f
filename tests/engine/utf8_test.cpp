// The UTF-8 decoder: a table of valid forms and of every kind of bad input, and every code point
// in every length of form against an encoder of the test's own.
#include "engine/utf8.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

std::string FaultName(Utf8Fault fault) {
  switch (fault) {
    case Utf8Fault::None: return "";
    case Utf8Fault::StrayByte: return "stray";
    case Utf8Fault::Truncated: return "truncated";
    case Utf8Fault::Overlong: return "overlong";
    case Utf8Fault::Surrogate: return "surrogate";
    case Utf8Fault::AboveUnicode: return "above";
  }
  return "?";
}

// The pieces of a whole text, "U+00E9/2" for a code point of two bytes, "truncated/2" for an
// invalid piece of two bytes, separated by spaces.
std::string Pieces(std::string_view text) {
  std::string out;
  for (const Utf8Sequence& sequence : Utf8Sequences(text)) {
    if (!out.empty()) out += ' ';
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(sequence.codePoint));
    out += (sequence.IsValid() ? std::string(code) : FaultName(sequence.fault)) + "/" + std::to_string(sequence.length);
    if (!sequence.IsValid() && sequence.codePoint != ReplacementCharacter) out += "(not U+FFFD)";
  }
  return out;
}

// c in exactly length bytes, overlong when c needs fewer; no checks of range.
std::string Encode(char32_t c, int length) {
  if (length == 1) return std::string(1, static_cast<char>(c));
  const unsigned leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
  std::string out(static_cast<std::size_t>(length), '\0');
  for (int k = length - 1; k > 0; --k, c >>= 6) out[static_cast<std::size_t>(k)] = static_cast<char>(0x80 | (c & 0x3F));
  out[0] = static_cast<char>(leads[length] | c);
  return out;
}

TEST(Utf8, TableOfForms) {
  struct Case {
    std::string text;
    const char* pieces;
  };
  const Case cases[] = {
      {"", ""},
      {std::string(1, '\0'), "U+0000/1"},
      {"A\x7F", "U+0041/1 U+007F/1"},
      {"\xC2\x80\xC3\xA9\xDF\xBF", "U+0080/2 U+00E9/2 U+07FF/2"},
      {"\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF", "U+0800/3 U+20AC/3 U+D7FF/3"},
      {"\xEE\x80\x80\xEF\xBF\xBF", "U+E000/3 U+FFFF/3"},
      {"\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "U+10000/4 U+1F600/4 U+10FFFF/4"},
      // Bytes that start nothing stand alone.
      {"\x80", "stray/1"},
      {"a\xBF" "b", "U+0061/1 stray/1 U+0062/1"},
      {"\xC3\xA9\xA9", "U+00E9/2 stray/1"},
      {"\xF8\x88\x80\x80\x80", "stray/1 stray/1 stray/1 stray/1 stray/1"},
      {"\xFE\xFF", "stray/1 stray/1"},
      // A sequence cut short counts once, with the continuation bytes it has.
      {"\xC3", "truncated/1"},
      {"\xE2\x82", "truncated/2"},
      {"\xF0\x9F\x98", "truncated/3"},
      {"\xE2\x82" "A", "truncated/2 U+0041/1"},
      {"\xC3\xC3\xA9", "truncated/1 U+00E9/2"},
      {"\xF0\x9F\x98\xF0\x9F\x98\x80", "truncated/3 U+1F600/4"},
      {"\xE2 \x82", "truncated/1 U+0020/1 stray/1"},
      {"\xE0\x80", "truncated/2"},
      {"\xF5\x80", "truncated/2"},
      // Overlong forms, whole ones counting once; C0 and C1 announce nothing else.
      {"\xC0\xAF", "overlong/1 stray/1"},
      {"\xC1\xBF", "overlong/1 stray/1"},
      {"\xE0\x80\xAF", "overlong/3"},
      {"\xE0\x9F\xBF", "overlong/3"},
      {"\xF0\x80\x80\x80", "overlong/4"},
      {"\xF0\x8F\xBF\xBF", "overlong/4"},
      // Surrogates and values past U+10FFFF.
      {"\xED\xA0\x80", "surrogate/3"},
      {"\xED\xBF\xBF", "surrogate/3"},
      {"\xF4\x90\x80\x80", "above/4"},
      {"\xF5\x80\x80\x80", "above/4"},
      {"\xF7\xBF\xBF\xBF", "above/4"},
  };
  for (const Case& c : cases) {
    const std::string pieces = Pieces(c.text);
    EXPECT_EQ(pieces, c.pieces) << c.text;
    const bool faultNamed = pieces.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;  // lower case
    EXPECT_EQ(IsValidUtf8(c.text), !faultNamed) << c.text;
  }
}

TEST(Utf8, EveryCodePointInEveryLengthOfForm) {
  int failures = 0;
  for (char32_t c = 0; c < 0x200000 && failures < 10; ++c) {
    const int shortest = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    for (int length = shortest; length <= 4; ++length) {
      const std::string bytes = Encode(c, length);
      Utf8Sequence expected{c, static_cast<std::uint8_t>(length), Utf8Fault::None};
      if (length > shortest) {
        expected = {ReplacementCharacter, static_cast<std::uint8_t>(length == 2 ? 1 : length), Utf8Fault::Overlong};
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        expected = {ReplacementCharacter, 3, Utf8Fault::Surrogate};
      } else if (c > 0x10FFFF) {
        expected = {ReplacementCharacter, 4, Utf8Fault::AboveUnicode};
      }
      if (DecodeUtf8(bytes, 0) != expected) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " in " << length
                      << " bytes: " << Pieces(bytes);
        ++failures;
      }
    }
  }
}

// The encoder writes every code point in its shortest form, which the decoder reads back whole.
TEST(Utf8Encoding, EveryCodePointReadsBack) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text;
    AppendUtf8(text, c);
    const Utf8Sequence read = DecodeUtf8(text, 0);
    ASSERT_EQ(read, (Utf8Sequence{c, static_cast<std::uint8_t>(text.size()), Utf8Fault::None}))
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(text.size(), c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u);
  }
}

}  // namespace
}  // namespace rasterbok

