#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "files/settings_file.h"
#include "tests/tools/cli_fixture.h"
#include "tools/cli/game_check.h"

namespace rasterbok::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// WERKJE from D8: W on a double letter, J on the centre's double word: (10+1+2+3+4+1) x 2.
constexpr char TwoTurns[] = "FRWKJEE WERKJE 8 D\nHEERSTN\n";
// HEERSTEN runs down column E from row 6 and takes its second E from WERKJE on E8, so the two E's
// of the rack are enough.
constexpr char ThreeTurns[] = "FRWKJEE WERKJE 8 D\nHEERSTN HEERSTEN E 6\nAEINRST\n";

// The count is cut at the end of the list, so a large one means "the rest"; from itself must not
// lie beyond the end.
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
  // The fields are turn number, rack, word, start square, direction and score, separated by tabs.
  // The score is 21 x 2.
  EXPECT_EQ(lines[0], "1\tFRWKJEE\tWERKJE\tD8\tH\t42");
  // A turn without a word keeps its tabs, so the number of fields stays the same.
  EXPECT_EQ(lines[1], "2\tHEERSTN\t\t\t\t");
  EXPECT_EQ(lines[4], "5\t\t\t\t\t");
  EXPECT_EQ(lines[21], "22\t\t\t\t\t");
  EXPECT_EQ(lines[22], "Totaal: 42");

  const auto state = Loaded(TwoTurns);
  // The engine analyses the same text inside the test, so the entries need not be written out
  // here.
  const std::vector<std::string> entries = BestMoveEntries(*state, false);
  ASSERT_FALSE(entries.empty());
  EXPECT_THAT(Slice(lines, 23, lines.size()), ElementsAreArray(entries));

  // --beste ends the list after the starred entry, as "/beste" does.
  const ProcessResult best = Run({"--beste", "analyse", "partij.txt"});
  const std::vector<std::string> bestEntries = BestMoveEntries(*state, true);
  // Without this, a --beste that cut nothing off would pass as well.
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
  // Rows are the outer loop, so the order is A1, B1 and on to the end of row 1, then A2.
  for (int row = 1; row <= BoardSize; ++row) {
    for (int column = 1; column <= BoardSize; ++column) {
      for (const Move& move : state->squareMoves[SquareIndex(row, column)]) {
        expected.push_back(std::string(1, ColumnLetter(column)) + std::to_string(row) + ": " + MoveEntryText(move));
      }
    }
  }
  // Shows that the list by square holds more than the best moves, so printing those again could
  // not pass.
  ASSERT_GT(expected.size(), state->bestMoves.size());
  const std::vector<std::string> lines = Lines(r.out);
  // The 22 turn lines, the total and the best-move entries come first.
  const std::size_t first = 23 + BestMoveEntries(*state, false).size();
  EXPECT_THAT(Slice(lines, first, lines.size()), ElementsAreArray(expected));
}

TEST_F(CliDutchTest, TheAnalysisMessagesGoToStandardError) {
  // The digit in the second rack draws a message but leaves the status at 0, and the turn is still
  // listed as typed.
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
  // The rack was typed in lower case and is printed in capitals.
  EXPECT_EQ(lines[0], "1\tFRWKJEE\tWERKJE\tD8\tH\t38");
  // The blank typed as * is printed with the symbol the option chose.
  EXPECT_EQ(lines[1], "2\tABC+EFG\t\t\t\t");
  EXPECT_EQ(lines[10], "11\t\t\t\t\t");
  // With 11 turns the total moves up to index 11.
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
  // The alphabetic order sorts FRWKJEE into EEFJKRW.
  EXPECT_EQ(lines[0], "1\tEEFJKRW\tWERKJE\tD8\tH\t62");
  // The blank goes behind the letters when the rack is sorted.
  EXPECT_EQ(lines[1], "2\tABCEFG+\t\t\t\t");
  r = Run({"analyse", "partij.txt", "--settings", "mijn.cfg", "--preset", "nieuw", "--blank-symbol", "*"});
  lines = Lines(r.out);
  // The preset brings W back from 10 to 5 and the score to 42, while the sorted rack shows that
  // the alphabetic order of the settings file still holds.
  EXPECT_EQ(lines[0], "1\tEEFJKRW\tWERKJE\tD8\tH\t42");
  EXPECT_EQ(lines[1], "2\tABCEFG*\t\t\t\t");
}

TEST_F(CliDutchTest, UnreadableGameOrSettingsFileIsStatusTwo) {
  WriteFile(folder / "partij.txt", TwoTurns);
  // A folder in place of a game file exists but cannot be read as one.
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
    // The failure must show on standard error alone, in a single line.
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr("rasterbok-cli: " + c.message));
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
}

// Games typed by hand: what analyse says on standard error, and its exit status.
struct BadGame {
  // In the cases below, status 2 means that no turn was read, 1 that a turn was refused or not
  // read, and 0 that there was nothing to report. The messages must match completely and in order.
  const char* name;
  std::string text;
  int exitStatus;
  std::vector<std::string> messages;
};

TEST_F(CliDutchTest, AnalyseNamesTheLineThatStoppedTheReadingAndEveryRefusedTurn) {
  std::string randomBytes;
  for (int i = 0; i < 4000; ++i) randomBytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
  const std::string board(15, ' ');
  const std::vector<BadGame> games = {
      {"random bytes", randomBytes, 2, {"rasterbok-cli: spel.txt: geen beurten gelezen"}},
      {"a first line of text only", "dit is geen spel\n", 2, {"rasterbok-cli: spel.txt: geen beurten gelezen"}},
      {"column Z", "FRWKJEE WERKJE 8 Z\n", 1, {"rasterbok-cli: Beurt 1: Eerste woord moet het centrale vakje bestrijken"}},
      {"a letter the rack lacks", "FRWKJEE WERKJE 8 D\nHEERSTN HEERSTEZ E 6\n", 1,
       {"rasterbok-cli: Beurt 2: Letter 'Z' werd niet getrokken"}},
      {"a six-letter rack in the middle", "FRWKJEE WERKJE 8 D\nHEERST HEERSTEN E 6\nAEINRST\n", 1,
       {"rasterbok-cli: Beurt 2: regel niet gelezen"}},
      {"an empty line before more turns", "FRWKJEE WERKJE 8 D\n\nHEERSTN HEERSTEN E 6\n", 1,
       {"rasterbok-cli: Beurt 2: regel niet gelezen"}},
      // Turn 2 is not in the list but its tiles fit: turn 3 builds on it and is not reported.
      // TE from D13 uses the E that HEERSTNE put on E13.
      {"a word not in the list", "FRWKJEE WERKJE 8 D\nHEERSTN HEERSTNE E 6\nAEINRST TE 13 D\n", 1,
       {"rasterbok-cli: Beurt 2: Gelegd woord werd niet gevonden in woordenlijst"}},
      // Turn 1 cannot be laid: turn 2 is checked without it, and is refused for what it is itself
      // (three E's from a rack of two), not for turn 1.
      {"two refused turns", "FRWKJEE WERKJE 8 Z\nHEERSTN HEERSTEZ E 6\n", 1,
       {"rasterbok-cli: Beurt 1: Eerste woord moet het centrale vakje bestrijken",
        "rasterbok-cli: Beurt 2: Letter 'E' werd niet getrokken"}},
      // Lines cut after the word, or with a word of other characters: the turn keeps its rack,
      // the turns after it are read.
      {"a line cut after the word", "FRWKJEE WERKJE 8 D\nHEERSTN HEERSTEN\nAEINRST\n", 1,
       {"rasterbok-cli: Beurt 2: regel niet gelezen"}},
      {"a byte in a word that is no letter", "FRWKJEE WERKJE 8 D\nHEERSTN HEERST\xFFN E 6\nAEINRST\n", 1,
       {"rasterbok-cli: Beurt 2: regel niet gelezen"}},
      {"an empty first line: an empty game", "\r\n\r\n" + board + "\r\n", 0, {}},
      {"a sound game", std::string(ThreeTurns), 0, {}},
  };
  for (const BadGame& game : games) {
    WriteFile(folder / "spel.txt", game.text);
    const ProcessResult r = Run({"analyse", "spel.txt"});
    EXPECT_EQ(r.exitStatus, game.exitStatus) << game.name << "\n" << r.err;
    EXPECT_EQ(Lines(r.err), game.messages) << game.name;
    // The turn list is shown whenever a turn was read, as without the checks.
    EXPECT_EQ(r.out.empty(), game.exitStatus == 2) << game.name;
    // Without the checks of the turns; a file without a turn is refused all the same.
    const ProcessResult unchecked = Run({"analyse", "spel.txt", "--no-check"});
    EXPECT_EQ(unchecked.exitStatus, game.exitStatus == 2 ? 2 : 0) << game.name;
    EXPECT_EQ(unchecked.err, game.exitStatus == 2 ? r.err : "") << game.name;
    if (game.exitStatus != 2) {
      EXPECT_EQ(unchecked.out, r.out) << game.name;
    }
  }
}

TEST_F(CliDutchTest, AGameTheToolWroteAnalysesWithoutAReport) {
  WriteFile(folder / "partij.txt", ThreeTurns);
  // Saving first shows that the tool's own format, which adds more than the typed turns, passes
  // its own checks.
  ASSERT_EQ(Run({"save", "partij.txt", "kopie.txt"}).exitStatus, 0);
  const ProcessResult r = Run({"analyse", "kopie.txt"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // A new game as the program writes it: two empty lines and an empty board.
  ASSERT_EQ(Run({"auto", "--seed", "1", "--turns", "11", "-o", "vol.txt"}).exitStatus, 0);
  // The automatic game has a fixed seed, so each run checks the same one.
  EXPECT_EQ(Run({"analyse", "vol.txt"}).exitStatus, 0);
}

TEST(BoardPictureLine, SquaresOfThreeCharacters) {
  // 45 characters are fifteen empty squares.
  EXPECT_TRUE(cli::IsBoardPictureLine(std::string(45, ' ')));
  // A line may stop after its last tile: these 27 characters are nine squares, with W on the
  // fourth and a bracketed E on the ninth.
  EXPECT_TRUE(cli::IsBoardPictureLine("          W  E  R  K  J (E)"));
  // This turn has 18 characters, a multiple of three, so length alone cannot rule it out; its
  // first three, FRW, do not form a square.
  EXPECT_FALSE(cli::IsBoardPictureLine("FRWKJEE WERKJE 8 D"));
  // The 51 characters make seventeen squares, too many for a row.
  EXPECT_FALSE(cli::IsBoardPictureLine(std::string(48, ' ') + " A "));
  // The second square opens a bracket without closing it.
  EXPECT_FALSE(cli::IsBoardPictureLine(" A (B "));
}

}  // namespace
}  // namespace rasterbok::testing
