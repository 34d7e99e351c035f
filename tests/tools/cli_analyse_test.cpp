#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "files/settings_file.h"
#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// WERKJE from D8: W on a double letter, J on the centre's double word: (10+1+2+3+4+1) x 2.
constexpr char TwoTurns[] = "FRWKJEE WERKJE 8 D\nHEERSTN\n";

std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t from, std::size_t count) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), from + count))};
}

TEST_F(CliDutchTest, AnalysePrintsTurnListTotalAndTheWindowsBestMoveEntries) {
  WriteFile(folder / "partij.txt", TwoTurns);
  const ProcessResult r = Run({"analyse", "partij.txt"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GT(lines.size(), 23u);
  EXPECT_EQ(lines[0], "1\tFRWKJEE\tWERKJE\tD8\tH\t42");
  EXPECT_EQ(lines[1], "2\tHEERSTN\t\t\t\t");
  EXPECT_EQ(lines[4], "5\t\t\t\t\t");
  EXPECT_EQ(lines[21], "22\t\t\t\t\t");
  EXPECT_EQ(lines[22], "Totaal: 42");

  const auto state = Loaded(TwoTurns);
  const std::vector<std::string> entries = BestMoveEntries(*state, false);
  ASSERT_FALSE(entries.empty());
  EXPECT_THAT(Slice(lines, 23, lines.size()), ElementsAreArray(entries));

  // --beste ends the list after the starred entry, as "/beste" does.
  const ProcessResult best = Run({"--beste", "analyse", "partij.txt"});
  const std::vector<std::string> bestEntries = BestMoveEntries(*state, true);
  ASSERT_LT(bestEntries.size(), entries.size());
  EXPECT_THAT(bestEntries.back(), HasSubstr(" ********"));
  EXPECT_THAT(Slice(Lines(best.out), 23, 1000), ElementsAreArray(bestEntries));
}

TEST_F(CliDutchTest, AnalyseSquaresListsEveryMoveByStartSquareInBoardOrder) {
  WriteFile(folder / "partij.txt", TwoTurns);
  const ProcessResult r = Run({"analyse", "partij.txt", "--squares"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto state = Loaded(TwoTurns);
  std::vector<std::string> expected;
  for (int row = 1; row <= BoardSize; ++row) {
    for (int column = 1; column <= BoardSize; ++column) {
      for (const Move& move : state->squareMoves[SquareIndex(row, column)]) {
        expected.push_back(std::string(1, ColumnLetter(column)) + std::to_string(row) + ": " + MoveEntryText(move));
      }
    }
  }
  ASSERT_GT(expected.size(), state->bestMoves.size());
  const std::vector<std::string> lines = Lines(r.out);
  const std::size_t first = 23 + BestMoveEntries(*state, false).size();
  EXPECT_THAT(Slice(lines, first, lines.size()), ElementsAreArray(expected));
}

TEST_F(CliDutchTest, TheAnalysisMessagesGoToStandardError) {
  WriteFile(folder / "partij.txt", "FRWKJEE WERKJE 8 D\nHEERST1\n");
  const ProcessResult r = Run({"analyse", "partij.txt"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("Onbekende letter 1"));
  EXPECT_THAT(r.out, Not(HasSubstr("Onbekende")));
  EXPECT_EQ(Lines(r.out)[1], "2\tHEERST1\t\t\t\t");
}

TEST_F(CliDutchTest, EngineOptionsReachTheAnalysis) {
  WriteFile(folder / "partij.txt", "frwkjee WERKJE 8 D\nABC*EFG\n");
  // Oud values: W 4, E 1, R 1, K 4, J 4: (8+1+1+4+4+1) x 2.
  ProcessResult r = Run({"analyse", "partij.txt", "--preset", "oud", "--turns", "11", "--blank-symbol", "+"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  EXPECT_EQ(lines[0], "1\tFRWKJEE\tWERKJE\tD8\tH\t38");
  EXPECT_EQ(lines[1], "2\tABC+EFG\t\t\t\t");
  EXPECT_EQ(lines[10], "11\t\t\t\t\t");
  EXPECT_EQ(lines[11], "Totaal: 38");

  // A settings file gives the letter table, the blank symbol and the alphabetic order; the flags
  // win over it.
  Settings stored;
  stored.blankSymbol = '+';
  stored.alphabeticDraw = true;
  LetterTable letters = LetterPresetTable(LetterPreset::Nieuw);
  letters.values[LetterCode('W')] = 10;  // (20+1+2+3+4+1) x 2
  const std::vector<std::uint8_t> image = EncodeSettingsFile(stored, letters, {});
  WriteFile(folder / "mijn.cfg", std::string(image.begin(), image.end()));
  r = Run({"analyse", "partij.txt", "--settings", "mijn.cfg"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  lines = Lines(r.out);
  EXPECT_EQ(lines[0], "1\tEEFJKRW\tWERKJE\tD8\tH\t62");
  EXPECT_EQ(lines[1], "2\tABCEFG+\t\t\t\t");
  r = Run({"analyse", "partij.txt", "--settings", "mijn.cfg", "--preset", "nieuw", "--blank-symbol", "*"});
  lines = Lines(r.out);
  EXPECT_EQ(lines[0], "1\tEEFJKRW\tWERKJE\tD8\tH\t42");
  EXPECT_EQ(lines[1], "2\tABCEFG*\t\t\t\t");
}

TEST_F(CliDutchTest, UnreadableGameOrSettingsFileIsStatusTwo) {
  WriteFile(folder / "partij.txt", TwoTurns);
  std::filesystem::create_directory(folder / "map");
  WriteFile(folder / "kapot.cfg", "\x09\x00\x00\x00");  // version 9
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"analyse", "weg.txt"}, "kan het spel weg.txt niet lezen (bestand of map bestaat niet)"},
           {{"analyse", "map"}, "kan het spel map niet lezen"},
           {{"analyse", "partij.txt", "--settings", "weg.cfg"}, "kan het instellingenbestand weg.cfg niet openen"},
           {{"analyse", "partij.txt", "--settings", "kapot.cfg"}, "kapot.cfg is geen bruikbaar instellingenbestand"},
       }) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr("rasterbok-cli: " + c.message));
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
}

}  // namespace
}  // namespace rasterbok::testing
