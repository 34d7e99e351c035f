/*
 * Runs the tool's draw and auto commands as a separate process and checks the exit status, both
 * output streams and the files they save. Expected racks, moves and game text come from the same
 * engine calls made in the test's own process with the same seed and settings, so few results are
 * written out by hand. The games lie in the test's own folder, which is also the tool's working
 * directory, so commands name them without a path. The last test covers options that are refused.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/optimised_draw.h"
#include "files/file_output.h"
#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One played turn as a game file holds it: rack, word and square, with the row first for a word
// laid across. The turn list shows this 8 D as D8 with H.
constexpr char OneTurn[] = "FRWKJEE WERKJE 8 D\n";

// The turn number, rack, word, square, direction and score cells of the turn list lines.
std::vector<std::string> TurnRows(const std::string& out) {
  std::vector<std::string> rows;
  for (const std::string& line : Lines(out)) {
    // The total ends the list, so neither it nor anything printed after it counts as a turn.
    if (line.starts_with("Totaal: ")) break;
    rows.push_back(line);
  }
  return rows;
}

TEST_F(CliDutchTest, DrawDealsTheEnginesRackForTheSeedAndSavesIt) {
  WriteFile(folder / "partij.txt", OneTurn);
  // The output is another file than the input, so partij.txt stays as it is and the second run
  // below starts from the same game.
  const std::vector<std::string> args = {"draw", "partij.txt", "--seed", "12345", "--loops", "4", "--limit-blanks",
                                         "--blank-every", "--q-needs-u", "--alphabetic", "-o", "verder.txt"};
  const ProcessResult r = Run(args);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // The same draw in this process: the window's draw command with those options.
  Settings settings;
  // These settings must match the options in args one for one; if one differs, this process may
  // deal another rack than the tool did.
  settings.optimisationLoops = 4;
  settings.limitBlanks = settings.blankInEveryDraw = settings.qNeedsU = settings.alphabeticDraw = true;
  const auto state = Loaded(OneTurn, settings);
  // Seeded after loading and right before the draw, so the draw starts at the beginning of the
  // seed's sequence.
  state->random.Seed(12345);
  DrawNextTurn(*state, settings);
  StandardRefresh(*state, settings);
  ASSERT_EQ(state->currentRackText.size(), 7u);
  std::vector<std::string> expected{"Rack: " + state->currentRackText};
  for (const std::string& entry : BestMoveEntries(*state, false)) expected.push_back(entry);
  EXPECT_THAT(Lines(r.out), ElementsAreArray(expected));
  EXPECT_EQ(ReadFile(folder / "verder.txt"), TextModeBytes(GameText(*state, settings, {})));

  // The same seed deals the same rack, whatever the number of threads.
  std::vector<std::string> oneThread = args;
  oneThread.insert(oneThread.end(), {"--threads", "1"});
  EXPECT_EQ(Run(oneThread).out, r.out);
}

TEST_F(CliDutchTest, DrawOnAFullGameDrawsNothingAndSavesNothing) {
  WriteFile(folder / "vol.txt", OneTurn);
  // auto reads vol.txt and saves over it, which fills the game up to 11 turns. The draw below
  // needs the same --turns 11, since the default of 22 would leave room for another turn.
  ASSERT_EQ(Run({"auto", "vol.txt", "--seed", "1", "--turns", "11", "-o", "vol.txt"}).exitStatus, 0);
  const ProcessResult r = Run({"draw", "vol.txt", "--seed", "2", "--turns", "11", "-o", "uit.txt"});
  // Having nothing to draw is status 1, unlike the 2 for a wrong option or a failed save.
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, StartsWith("rasterbok-cli: er is geen rek getrokken"));
  EXPECT_FALSE(std::filesystem::exists(folder / "uit.txt"));
}

TEST_F(CliDutchTest, AutoGameReanalysesToTheScoresAndTotalItPrinted) {
  const ProcessResult played = Run({"auto", "--seed", "7", "--loops", "2", "-o", "auto.txt"});
  ASSERT_EQ(played.exitStatus, 0) << played.err;
  EXPECT_EQ(played.err, "");  // no progress line: standard error is not a terminal
  const std::vector<std::string> rows = TurnRows(played.out);
  // Without --turns the list has 22 rows, the number of turn slots in a default game.
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_THAT(rows[0], StartsWith("1\t"));
  EXPECT_THAT(Lines(played.out).back(), StartsWith("Totaal: "));
  EXPECT_NE(Lines(played.out).back(), "Totaal: 0");

  const ProcessResult analysed = Run({"analyse", "auto.txt"});
  ASSERT_EQ(analysed.exitStatus, 0) << analysed.err;
  // What analyse prints after the turn list and total is left out of the comparison. If it prints
  // less, substr returns the shorter text and the check fails without throwing.
  EXPECT_EQ(analysed.out.substr(0, played.out.size()), played.out);

  // The engine's own automatic game from a new game with that seed.
  Settings settings;
  settings.optimisationLoops = 2;
  auto state = std::make_unique<GameState>();
  InitGameState(*state, DutchWordList());
  NewGame(*state, settings);
  // The seed is set after NewGame, so nothing NewGame does with the generator can shift the
  // sequence the game is dealt from.
  state->random.Seed(7);
  PlayAutomaticGame(*state, settings);
  EXPECT_EQ(ReadFile(folder / "auto.txt"), TextModeBytes(GameText(*state, settings, {})));
}

TEST_F(CliDutchTest, AutoGoesOnFromTheLoadedGameAndSavesByTheName) {
  WriteFile(folder / "partij.txt", OneTurn);
  const ProcessResult r = Run({"auto", "partij.txt", "--seed", "3", "--turns", "11", "-o", "uit.html"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::vector<std::string> rows = TurnRows(r.out);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], "1\tFRWKJEE\tWERKJE\tD8\tH\t42");
  EXPECT_THAT(rows[1], StartsWith("2\t"));
  // A turn that was not played would have only empty cells, so this shows that auto went on past
  // the loaded turn.
  EXPECT_NE(rows[1], "2\t\t\t\t\t");
  EXPECT_THAT(ReadFile(folder / "uit.html"), StartsWith("<HTML><BODY>"));

  // A failed save is a failed command: no results, status 2.
  std::filesystem::create_directory(folder / "bezet.txt");
  const ProcessResult failed = Run({"auto", "partij.txt", "--seed", "3", "--turns", "11", "-o", "bezet.txt"});
  EXPECT_EQ(failed.exitStatus, 2);
  EXPECT_EQ(failed.out, "");
  EXPECT_THAT(failed.err, HasSubstr("kan bezet.txt niet schrijven"));
}

TEST_F(CliTest, DrawAndAutoOptionsAreChecked) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The games named here do not exist, yet the message is about the option: arguments are checked
  // before a game is read. Numbers out of range lie one step outside it, such as 10000 loops
  // against a highest value of 9999.
  for (const Case& c : std::vector<Case>{
           {{"draw", "g.txt"}, "draw verwacht --seed S"},
           {{"auto", "--seed", "1"}, "auto verwacht -o UIT"},
           {{"auto", "--seed", "-1", "-o", "x"}, "--seed verwacht een getal van 0 tot en met 4294967295, niet '-1'"},
           {{"auto", "--seed", "4294967296", "-o", "x"}, "--seed verwacht een getal van 0 tot en met 4294967295"},
           {{"draw", "g.txt", "--seed", "1", "--loops", "0"}, "--loops verwacht een getal van 1 tot en met 9999"},
           {{"draw", "g.txt", "--seed", "1", "--loops", "10000"}, "--loops verwacht een getal van 1 tot en met 9999"},
           {{"draw", "g.txt", "--seed", "1", "--threads", "257"}, "--threads verwacht een getal van 0 tot en met 256"},
           {{"draw", "g.txt", "--seed", "1", "--squares"}, "optie --squares hoort niet bij de opdracht draw"},
           {{"analyse", "g.txt", "-o", "x.txt"}, "optie -o hoort niet bij de opdracht analyse"},
           {{"analyse", "g.txt", "--seed", "1"}, "optie --seed hoort niet bij de opdracht analyse"},
           {{"auto", "a.txt", "b.txt", "--seed", "1", "-o", "x"}, "te veel argumenten voor auto"},
       }) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, StartsWith("rasterbok-cli: " + c.message));
  }
}

}  // namespace
}  // namespace rasterbok::testing
