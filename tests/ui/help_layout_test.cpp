#include "ui/help_layout.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

struct DrawnLine {
  int x;
  int y;
  std::string text;
  friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

std::ostream& operator<<(std::ostream& out, const DrawnLine& line) {
  return out << "(" << line.x << ", " << line.y << ", \"" << line.text << "\")";
}

// A font in which every character is 10 wide, except those given, and a line 10 high.
class TestFont final : public HelpTextDevice {
 public:
  explicit TestFont(std::map<char, double> widths = {}) : widths_(std::move(widths)) {}
  double CharacterWidth(unsigned char c) override {
    const auto found = widths_.find(static_cast<char>(c));
    return found != widths_.end() ? found->second : 10.0;
  }
  int TextHeight(unsigned char) override { return 10; }
  void DrawText(int x, int y, std::string_view text) override { lines.push_back({x, y, std::string(text)}); }

  std::vector<DrawnLine> lines;

 private:
  std::map<char, double> widths_;
};

std::vector<std::string> Texts(const std::vector<DrawnLine>& lines) {
  std::vector<std::string> texts;
  for (const DrawnLine& line : lines) texts.push_back(line.text);
  return texts;
}

// Lays the text out in an area of that width, drawn from the first line on, and returns the
// lines drawn.
std::vector<std::string> Lines(const std::string& text, int width, std::map<char, double> widths = {}) {
  TestFont font(std::move(widths));
  int next = 0;
  LayoutHelpText(font, {0, 0, width, 10000}, -10, next, text);
  return Texts(font.lines);
}

TEST(LayoutHelpTextTest, LineFeedsEndLinesAndTwoGiveAnEmptyLine) {
  TestFont font;
  int next = 0;
  const int count = LayoutHelpText(font, {0, 0, 1000, 1000}, -10, next, "een\ntwee\n\nvier\n");
  EXPECT_EQ(font.lines, (std::vector<DrawnLine>{{0, 10, "een"}, {0, 20, "twee"}, {0, 30, ""}, {0, 40, "vier"}}));
  EXPECT_EQ(count, 5);  // four lines, plus one
  EXPECT_EQ(next, -1);  // the text ended with the last line drawn
  EXPECT_EQ(Lines("\nna een lege regel", 1000), (std::vector<std::string>{"", "na een lege regel"}));
}

TEST(LayoutHelpTextTest, LinesBreakBeforeTheWordThatReachesTheWidth) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // "aaaa bbbb" is 90 wide: it fits; with "cccc" the line would be 140.
      {"aaaa bbbb cccc dd", 100, {"aaaa bbbb", "cccc dd"}},
      // A width equal to the area's does not fit.
      {"aaaa bbbbb cc", 100, {"aaaa", "bbbbb cc"}},
      // 95 fits, fractions add up: 'i' is 5 wide.
      {"aaaa bbbbi cc dd", 100, {"aaaa bbbbi", "cc dd"}},
      // The spaces before the word that breaks are not drawn, nor those that start the next line.
      {"aaaa   bbbbbbb x", 100, {"aaaa", "bbbbbbb x"}},
      // A line feed after the breaking word stays with it on the next line.
      {"aaaa bbbbbbb\ncc", 100, {"aaaa", "bbbbbbb", "cc"}},
      // The text's last word joins its line without a width test.
      {"aaaa bbbb cccc", 100, {"aaaa bbbb cccc"}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Lines(test.text, test.width, {{'i', 5.0}}), test.lines) << test.text;
  }
}

TEST(LayoutHelpTextTest, AWordLongerThanTheAreaStaysWholeOnItsOwnLine) {
  TestFont font;
  int next = 0;
  LayoutHelpText(font, {20, 0, 70, 1000}, -10, next, "abcdefghijklmnopqrst volgende\nregel");
  EXPECT_EQ(font.lines, (std::vector<DrawnLine>{{20, 10, "abcdefghijklmnopqrst"}, {20, 20, "volgende"}, {20, 30, "regel"}}));
}

TEST(LayoutHelpTextTest, OnlyLinesThatFitAreDrawnAndNextIsWhereThePageStopped) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "r" + std::to_string(i) + "\n";
  // Lines are 10 high; in an area from 100 to 145 a line fits when its top lies in 101..134.
  const HelpArea area{0, 100, 500, 145};
  std::vector<std::string> printed;
  std::vector<int> nexts;
  int offset = 0;
  int pages = 0;
  do {
    TestFont font;
    int next = 0;
    EXPECT_EQ(LayoutHelpText(font, area, offset, next, text), 11);
    for (const DrawnLine& line : font.lines) {
      EXPECT_GT(line.y, area.top);
      EXPECT_LT(line.y, area.bottom - 10);
      printed.push_back(line.text);
    }
    nexts.push_back(next);
    offset = next;
  } while (offset > 0 && ++pages < 10);
  // The first line, at the area's top, is never drawn; every other line is drawn once.
  EXPECT_EQ(printed, (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
  EXPECT_EQ(nexts, (std::vector<int>{30, 60, -1}));

  TestFont tooSmall;
  int next = 0;
  LayoutHelpText(tooSmall, {0, 100, 500, 115}, 0, next, text);
  EXPECT_TRUE(tooSmall.lines.empty());
  EXPECT_EQ(next, -1);
}

TEST(HelpTextTest, ResourceBytesBecomeTheWindowsText) {
  EXPECT_EQ(PrepareHelpText("Druk F9\r\n\r\nTekst\r\n"), "Druk F9\n\nTekst");
  EXPECT_EQ(PrepareHelpText("a\nb\n"), "a\nb\n");  // the byte before the last is no control character
  EXPECT_EQ(PrepareHelpText(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(PrepareHelpText(""), "");
}

TEST(HelpScrollTest, RequestsMoveWithinZeroToTheMaximum) {
  // 40 lines, a client of 200 pixels and lines of 20: a page is 10 lines.
  const int max = 41;
  EXPECT_EQ(HelpScrollTarget(HelpScroll::LineUp, 0, max, 200, 20), 0);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::LineDown, 5, max, 200, 20), 6);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::PageDown, 5, max, 200, 20), 15);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::PageDown, 35, max, 200, 20), 41);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::PageUp, 5, max, 200, 20), 0);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::Top, 17, max, 200, 20), 0);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::Bottom, 17, max, 200, 20), 41);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::ThumbPosition, 17, max, 200, 20, 23), 23);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::ThumbPosition, 17, max, 200, 20, 90), 41);
  EXPECT_EQ(HelpScrollTarget(HelpScroll::Other, 17, max, 200, 20), 17);
}

TEST(HelpPrintAreaTest, HalfAnInchInAndAnInchUpFromTheBottom) {
  // A4 at 600 dots per inch, the printable area starting 100 dots below the paper's edge.
  const HelpArea area = HelpPrintArea({600, 600, 4960, 7016, 100});
  EXPECT_EQ(area.left, 300);
  EXPECT_EQ(area.top, 200);
  EXPECT_EQ(area.right, 4660);
  EXPECT_EQ(area.bottom, 6416);
  EXPECT_EQ(HelpFontPixels(600), 100);
  EXPECT_EQ(HelpFontPixels(96), 16);
}

}  // namespace
}  // namespace rasterbok
