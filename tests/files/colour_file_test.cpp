// The colour file: up to six numbers of its first line.
#include "files/colour_file.h"

#include <string>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

TEST(ColourFile, UpToSixNumbersOfTheFirstLine) {
  const struct {
    std::string content;
    ColourFile colours;
  } cases[] = {
      {"10 20 30", {{10, 20, 30}, UnsetColour}},
      {"1 2 3 4 5 6 7\n", {{1, 2, 3}, {4, 5, 6}}},
      {"\t 1\r\n2 3", {{1, -1, -1}, UnsetColour}},          // only the first line
      {"300 -5 +7 x 1", {{300, -5, 7}, UnsetColour}},        // stops at the first non-number
      {"12abc 5", {{12, -1, -1}, UnsetColour}},
      {"99999999999 1", {UnsetColour, UnsetColour}},         // does not fit in 32 bits
      {"+-1 2", {UnsetColour, UnsetColour}},
      {"", {UnsetColour, UnsetColour}},
      {std::string(997, ' ') + "7 8", {{7, -1, -1}, UnsetColour}},  // the 998th character ends the line
  };
  for (const auto& test : cases) EXPECT_EQ(ParseColourFile(test.content), test.colours) << test.content;

  EXPECT_EQ(ColourValue({300, -5, 7}), (std::array<int, 3>{44, 251, 7}));
  EXPECT_FALSE(ColourValue(UnsetColour));
}

}  // namespace
}  // namespace rasterbok
