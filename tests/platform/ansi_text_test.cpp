#include "platform/ansi_text.h"

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(AnsiText, WindowsCodePageCharacters) {
  EXPECT_EQ(AnsiToUtf8("\x80 caf\xE9 \x93" "a\x94"), "\u20AC caf\u00E9 \u201Ca\u201D");
  EXPECT_EQ(Utf8ToAnsi("\u20AC\u00EB\u0160"), "\x80\xEB\x8A");
  // Characters the code page lacks, and broken UTF-8, become question marks.
  EXPECT_EQ(Utf8ToAnsi("\u4E2D x \xC3"), "? x ?");
  EXPECT_EQ(Utf8ToAnsi("\xE2\x82"), "?");
}

// A file name's bytes may be anything: an overlong form is no disguised character, a NUL or '/'
// least of all, and a surrogate or a value past U+10FFFF no character either; each is one '?'.
TEST(AnsiText, FormsThatAreNoCharactersBecomeOneQuestionMark) {
  EXPECT_EQ(Utf8ToAnsi("a\xE0\x81\x81" "b"), "a?b");
  EXPECT_EQ(Utf8ToAnsi("\xE0\x80\x80\xF0\x80\x80\xAF"), "??");
  EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80|\xF4\x90\x80\x80"), "?|?");
}

}  // namespace
}  // namespace rasterbok
