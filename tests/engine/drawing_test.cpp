#include "engine/drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

// A bag holding exactly the tiles of text ('*' or '+' a blank).
Bag BagOf(const std::string& tiles) {
  Bag bag{};
  for (char c : tiles) ++bag[c == '*' || c == '+' ? 0 : LetterCode(c)];
  return bag;
}

std::string Sorted(std::string text) {
  std::sort(text.begin(), text.end());
  return text;
}

bool Holds(const std::string& rack, char c) { return rack.find(c) != std::string::npos; }

std::vector<std::string> Draws(const Bag& bag, const Settings& settings, std::uint32_t seed, int count) {
  RandomGenerator random;
  random.Seed(seed);
  std::vector<std::string> racks;
  for (int i = 0; i < count; ++i) racks.push_back(DrawRack(bag, settings, random));
  return racks;
}

TEST(RandomGenerator, RunTimeFormulaFromTheDefaultState) {
  RandomGenerator random;  // unseeded, as the run-time before srand
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(random.Next(), value);
}

// The exact racks of a seed: any change to the generator or to the number of random numbers a
// draw uses shows here first.
TEST(DrawRack, FixedSeedGivesTheseRacks) {
  Settings settings;
  const Bag full = LetterPresetTable(LetterPreset::Nieuw).counts;
  RandomGenerator random;
  random.Seed(20240501);
  std::vector<std::string> racks;
  for (int i = 0; i < 5; ++i) racks.push_back(DrawRack(full, settings, random));
  EXPECT_EQ(racks, (std::vector<std::string>{"NPJDEOV", "*OBEVBR", "XSVENWI", "FAGSNWD", "JANNATN"}));
  EXPECT_EQ(random.x, 3019357982u);

  settings.blankInEveryDraw = true;
  settings.qNeedsU = true;
  EXPECT_EQ(Draws(full, settings, 20240501, 5),
            (std::vector<std::string>{"*ANEKWT", "*GRAODK", "*NUTMJN", "*AGJETR", "*DUIYLO"}));
}

TEST(DrawRack, SevenTilesGiveExactlyThoseTiles) {
  const Settings settings;
  for (const std::string& rack : Draws(BagOf("EEKLNRS"), settings, 7, 20)) EXPECT_EQ(Sorted(rack), "EEKLNRS");
}

TEST(DrawRack, BagsThatCannotGiveARackGiveTheEmptyTextAndUseNoRandomNumber) {
  struct Case { const char* tiles; const char* why; };
  const Case cases[] = {
      {"EEKLN*", "six tiles"},
      {"BCDFGHJKLMNPQRSTVWXZ", "twenty consonants, no blank"},
      {"AAEEIIOOUUYAEIOU", "vowels only"},
  };
  for (const Case& c : cases) {
    for (int options = 0; options < 4; ++options) {
      Settings settings;
      settings.blankInEveryDraw = options & 1;
      settings.qNeedsU = options & 2;
      RandomGenerator random;
      random.Seed(99);
      EXPECT_EQ(DrawRack(BagOf(c.tiles), settings, random), "") << c.why;
      EXPECT_EQ(random.x, 99u) << c.why;
    }
  }
}

TEST(DrawRack, AllVowelsAndOneBlankDrawsRacksThatHoldTheBlank) {
  const Settings settings;
  for (const std::string& rack : Draws(BagOf("AAAAEEEEEEIIIOOOUUY*"), settings, 3, 200)) {
    ASSERT_EQ(rack.size(), 7u);
    EXPECT_TRUE(Holds(rack, '*')) << rack;
  }
}

TEST(DrawRack, YCountsAsAVowel) {
  const Settings settings;
  // Y and six consonants: accepted as drawn.
  for (const std::string& rack : Draws(BagOf("YBCDFGH"), settings, 5, 10)) EXPECT_EQ(Sorted(rack), "BCDFGHY");
  // Mostly vowels (Y among them) and two consonants: a rack of vowels only is drawn again.
  for (const std::string& rack : Draws(BagOf("AEIOUYAEIOUYAEIOUKT"), settings, 5, 200)) {
    EXPECT_TRUE(Holds(rack, 'K') || Holds(rack, 'T')) << rack;
  }
}

TEST(DrawRack, BlankInEveryDrawStartsWithTheBlankWhileTheBagHasOne) {
  Settings settings;
  settings.blankInEveryDraw = true;
  settings.blankSymbol = '+';
  Bag bag = LetterPresetTable(LetterPreset::Nieuw).counts;
  for (const std::string& rack : Draws(bag, settings, 11, 100)) EXPECT_EQ(rack[0], '+') << rack;

  // Without a blank in the bag the option changes nothing.
  bag[0] = 0;
  Settings off = settings;
  off.blankInEveryDraw = false;
  EXPECT_EQ(Draws(bag, settings, 11, 50), Draws(bag, off, 11, 50));
}

TEST(DrawRack, QNeedsUBothWays) {
  Settings settings;
  settings.qNeedsU = true;
  // Q, U and twenty other letters: never a Q without U and blank.
  const Bag withU = BagOf("QUAEIONRSTLKDGMBEENAT");
  int racksWithQ = 0;
  for (const std::string& rack : Draws(withU, settings, 17, 400)) {
    if (!Holds(rack, 'Q')) continue;
    ++racksWithQ;
    EXPECT_TRUE(Holds(rack, 'U')) << rack;
  }
  EXPECT_GT(racksWithQ, 0);

  // No U and no blank in the bag: racks with the Q are returned.
  const Bag withoutU = BagOf("QAEIONRSTLKDGMBEENAT");
  const std::vector<std::string> racks = Draws(withoutU, settings, 17, 100);
  EXPECT_TRUE(std::any_of(racks.begin(), racks.end(), [](const std::string& r) { return Holds(r, 'Q'); }));

  // Option off: a Q without U comes as drawn.
  settings.qNeedsU = false;
  const std::vector<std::string> free = Draws(withU, settings, 17, 400);
  EXPECT_TRUE(std::any_of(free.begin(), free.end(),
                          [](const std::string& r) { return Holds(r, 'Q') && !Holds(r, 'U'); }));
}

TEST(BagText, BlanksFirstThenLettersAndNothingForEmptyOrNegativeCounts) {
  Bag bag = LetterPresetTable(LetterPreset::Nieuw).counts;
  const std::string full = BagText(bag, '*');
  EXPECT_EQ(full.size(), 102u);
  EXPECT_EQ(full.substr(0, 10), "**AAAAAABB");
  EXPECT_EQ(full.substr(full.size() - 3), "YZZ");

  bag = BagOf("ZKE++");
  bag[LetterCode('Q')] = -2;
  EXPECT_EQ(BagText(bag, '+'), "++EKZ");
  GameState state;
  state.bag = bag;
  Settings settings;
  EXPECT_EQ(BagText(state, settings), "**EKZ");
}

TEST(SortRackForDisplay, AlphabeticWithTheBlankSymbolLast) {
  Settings settings;
  settings.blankSymbol = '+';
  EXPECT_EQ(SortRackForDisplay("KE*ARTS", settings), "KE*ARTS");
  settings.alphabeticDraw = true;
  EXPECT_EQ(SortRackForDisplay("KE*ARTS", settings), "AEKRST+");
  EXPECT_EQ(SortRackForDisplay("+Z*A", settings), "AZ++");
  EXPECT_EQ(SortRackForDisplay("", settings), "");
}

}  // namespace
}  // namespace rasterbok
