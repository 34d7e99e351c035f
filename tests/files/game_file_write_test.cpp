// Writing game files and analysis listings, reading them back, the choice of output by name,
// and saving that never destroys a file or changes the game.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/file_output.h"
#include "files/game_file.h"
#include "files/html_export.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::FolderEntries;
using files_test::GameFromLines;
using files_test::NewState;
using files_test::ReadBytes;
using files_test::TempFolder;

std::vector<std::string> Lines(const std::string& text) { return SplitTextLines(text, 1000); }

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Mirrors the two number columns of a turn line: the turn's score and the running total, each
// right-aligned in five places, so 98 and 98 give "   98 -    98". Two ints of any value take at
// most 25 characters, which fits the buffer.
std::string ScoreFields(int score, int total) {
  char text[32];
  std::snprintf(text, sizeof text, "%5d - %5d", score, total);
  return text;
}

// The two turns of the written examples and a third turn that has no rack yet.
GameState ExampleGame() {
  return GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ BEZWIJKE E 4"},
                       MakeWordList({"taxiend", "bezwijke", "wij"}));
}

TEST(GameFileWriting, TheWrittenExamplesFieldByField) {
  const GameState state = ExampleGame();
  // The expected scores are taken from the state, so this test pins the layout of the fields and
  // stays independent of the scoring rules.
  const int first = state.turns[0].score;
  const int second = state.turns[1].score;
  // A zero here would mean that the turns were never scored, and the comparisons below would then
  // still pass on a game of zeros.
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);

  const std::vector<std::string> lines = Lines(GameText(state, Settings{}, {}));
  // Two turn lines, two empty lines and fifteen board rows. Board row r is therefore at index 3 +
  // r.
  ASSERT_EQ(lines.size(), 2u + 2u + 15u);
  // The rack with its gap takes 10 places and the word field 16, so the position starts at place
  // 26. A horizontal word has its row first (8  B), a vertical one its column first (E  4); the
  // reader tells the direction from that order.
  EXPECT_EQ(lines[0], "IDNXAET   TAXIEND         8  B  " + ScoreFields(first, first));
  EXPECT_EQ(lines[1], "KWEEZBJ   BEZWIJKE        E  4  " + ScoreFields(second, first + second));
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "");
  // A square takes three characters, and 15 of them make 45.
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(lines[3 + row].size(), 45u) << "board row " << row;
  EXPECT_EQ(lines[3 + 8], Blanks(3) + " T  A  X  I  E  N  D " + Blanks(21));
  // Column E has four squares before it, hence 12 blanks, and ten after it, hence 30. Rows 4 and
  // 11 hold the first and last letter of BEZWIJKE.
  EXPECT_EQ(lines[3 + 4], Blanks(12) + " B " + Blanks(30));
  EXPECT_EQ(lines[3 + 11], Blanks(12) + " E " + Blanks(30));
}

TEST(GameFileWriting, BlanksOnTheBoardAreBracketed) {
  const Settings settings;
  // The state is built by hand because GameFromLines has no way to set blankStays, and the flag
  // must be set before the loading, which already runs the analysis.
  GameState state = NewState(MakeWordList({"taxiend"}));
  state.blankStays = true;  // the blank laid as X is not exchanged for the X in the bag
  LoadGameText(state, settings, "IDN*AET TAxIEND 8 B\n");
  const std::vector<std::string> lines = Lines(GameText(state, settings, {}));
  EXPECT_EQ(lines[0].substr(0, 26), "IDN*AET   TAxIEND         ");
  // With one turn line the board starts at index 3, so row 8 is at index 10. The brackets take the
  // place of the two blanks around the letter, which keeps the square three wide. The turn line
  // keeps the lower-case x, while the board shows a capital.
  EXPECT_EQ(lines[1 + 2 + 8 - 1], Blanks(3) + " T  A (X) I  E  N  D " + Blanks(21));
}

TEST(GameFileWriting, DiskBytesHaveCrLfLineEnds) {
  TempFolder folder;
  const GameState state = ExampleGame();
  ASSERT_EQ(WriteGameText(state, Settings{}, folder / "partij.txt", {}), 0);
  const std::string text = GameText(state, Settings{}, {});
  EXPECT_EQ(ReadBytes(folder / "partij.txt"), TextModeBytes(text));
  // The end of the last turn line and the two empty lines after it make three line ends in a row.
  EXPECT_NE(ReadBytes(folder / "partij.txt").find("\r\n\r\n\r\n"), std::string::npos);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"partij.txt"});  // no temporary left
}

TEST(GameFileWriting, RackWithoutWordAndTheEndOfTheRacks) {
  GameState state = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ", "ABCDEF"}, MakeWordList({"taxiend"}));
  // A six-letter rack ends the reading, so set it here: the writer stops there too.
  state.turns[2].rack = "ABCDEF";
  state.turns[3].rack = "ABCDEFG";
  const std::vector<std::string> lines = Lines(GameText(state, Settings{}, {}));
  // A rack without a word is written with its three blanks of gap and nothing more: no position
  // and no scores.
  EXPECT_EQ(lines[1], "KWEEZBJ   ");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines.size(), 2u + 2u + 15u);
}

TEST(GameFileWriting, AWrittenFileReadsBackAsTheSameGame) {
  const auto words = DutchWordList();
  const std::vector<std::string> game = {
      "IDNXAET TAXIEND 8 B", "KWEEZBJ BEZWIJKE E 4", "GROTSEN GROTEN 12 A", "LAMPEN* LAMPEn 5 J", "ABCDEFG"};
  for (bool withAnalysis : {false, true}) {
    SCOPED_TRACE(withAnalysis ? "listing" : "game file");
    TempFolder folder;
    const GameState written = GameFromLines(game, words);
    ASSERT_EQ(WriteGameText(written, Settings{}, folder / "partij.max", {withAnalysis, false}), 0);
    GameState read = NewState(words);
    ASSERT_EQ(LoadGame(read, Settings{}, folder / "partij.max"), 0);
    const int laid = withAnalysis ? 4 : 5;  // the listing puts analysis tokens on a rack-only line
    for (int t = 0; t < laid; ++t) EXPECT_EQ(read.turns[t], written.turns[t]) << "turn " << t;
    // The analysis tokens behind a bare rack can pass for a word and a position when the listing
    // is read back, so the totals are compared for the game file alone.
    if (!withAnalysis) {
      EXPECT_EQ(read.totalScore, written.totalScore);
    }
  }
}

TEST(AnalysisListing, MarksTheTurnsThatScoredLessThanTheTop) {
  const auto words = MakeWordList({"taxiend", "bezwijke", "wij"});
  const GameState state = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ WIJ E 7"}, words);
  // The top of the second turn, on the board after the first.
  const GameState before = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ"}, words);
  // Calling front() on an empty list is undefined, so the test must stop here if the analysis
  // found nothing.
  ASSERT_FALSE(before.bestMoves.empty());
  const Move& top = before.bestMoves.front();
  ASSERT_EQ(top.word, "BEZWIJKE");
  ASSERT_GT(top.score, state.turns[1].score);

  const std::vector<std::string> lines = Lines(GameText(state, Settings{}, {true, false}));
  // The first turn laid the top move itself, so the three places of the mark stay blank before the
  // top score.
  EXPECT_EQ(lines[0], "IDNXAET   TAXIEND         8  B  " + ScoreFields(98, 98) + "    98 TAXIEND 8B");
  char analysis[64];
  // Same width as the unmarked form, with a star in the middle: the mark takes three places and
  // the top score three more.
  std::snprintf(analysis, sizeof analysis, " * %3d BEZWIJKE E4", top.score);
  EXPECT_EQ(lines[1], "KWEEZBJ   WIJ             E  7  " +
                          ScoreFields(state.turns[1].score, 98 + state.turns[1].score) + analysis);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines.size(), 2u + 2u + 15u);
}

TEST(AnalysisListing, ShowMoreAddsTheSevenLetterMovesOfFiftySixOrMore) {
  // TAXIEND through H8 from every start column B..H; only B8 doubles the X.
  const GameState state = GameFromLines({"IDNXAET TAXIEND 8 B"}, MakeWordList({"taxiend", "ax"}));
  const std::string plain = Lines(GameText(state, Settings{}, {true, false}))[0];
  EXPECT_EQ(plain, "IDNXAET   TAXIEND         8  B  " + ScoreFields(98, 98) + "    98 TAXIEND 8B");

  const std::string more = Lines(GameText(state, Settings{}, {true, true}))[0];
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // checks that the longer line begins with the plain one and then adds its list.
  EXPECT_EQ(more.rfind(plain + " ZEVENZETS:", 0), 0u) << more;
  for (const char* move : {" TAXIEND 8C (84)", " TAXIEND 8D (86)", " TAXIEND 8E (82)", " TAXIEND 8F (86)",
                           " TAXIEND 8G (84)", " TAXIEND 8H (84)"}) {
    EXPECT_NE(more.find(move), std::string::npos) << move;
  }
  // The blanks around AX matter: without them the search would hit the AX inside TAXIEND.
  EXPECT_EQ(more.find(" AX "), std::string::npos);  // too short, and below 56 anyway
}

TEST(GameFileWriting, WritingLeavesTheGameAsItWas) {
  TempFolder folder;
  GameState state = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ WIJ E 7", "ABEKRST"}, DutchWordList());
  // With an empty move list the later comparison of bestMoves would prove little, so the third
  // turn is a bare rack that gets analysed.
  ASSERT_FALSE(state.bestMoves.empty());
  int notifications = 0;
  // The callbacks are set after the loading, so the count starts at zero for the writers. They
  // hold the counter by reference, so a call through a copy of them would be counted too.
  state.callbacks.boardChanged = [&] { ++notifications; };
  state.callbacks.setTurnListText = [&](int, int, const std::string&) { ++notifications; };
  const GameState before = state;
  // The last two paths lie in a folder that does not exist, so saves that fail are held to the
  // same rule.
  const std::vector<std::filesystem::path> targets = {
      folder / "partij.txt", folder / "partij.max", folder / "partij.html", folder / "x.htm",
      folder / "ontbreekt" / "partij.max", folder / "ontbreekt" / "x.htm"};
  for (const auto& path : targets) {
    SCOPED_TRACE(path.string());
    // The result is left unchecked because some of these saves cannot succeed; what counts is the
    // state afterwards.
    SaveGame(state, Settings{}, path, true);
    files_test::ExpectSameGame(before, state);
  }
  EXPECT_EQ(notifications, 0);  // the window saw none of the writers' analyses
}

TEST(GameFileWriting, AFailedSaveLeavesEverythingOnDiskAsItWas) {
  TempFolder folder;
  const GameState state = ExampleGame();
  // A folder with the name of a listing, with a file inside it, shows that a save neither removes
  // nor empties what it cannot replace.
  std::filesystem::create_directory(folder / "map.max");
  files_test::WriteBytes(folder / "map.max" / "binnen.txt", "blijft");
  files_test::WriteBytes(folder / "oud.txt", "oude partij");

  EXPECT_NE(SaveGame(state, Settings{}, folder / "ontbreekt" / "partij.txt", false), 0);
  EXPECT_NE(SaveGame(state, Settings{}, folder / "map.max", false), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "map.max"));
  EXPECT_EQ(ReadBytes(folder / "map.max" / "binnen.txt"), "blijft");
  // The exact list also shows that the missing folder was not created and that no temporary file
  // stayed behind.
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"map.max", "oud.txt"}));

  // A save that succeeds replaces the old file whole.
  EXPECT_EQ(SaveGame(state, Settings{}, folder / "oud.txt", false), 0);
  EXPECT_EQ(ReadBytes(folder / "oud.txt"), TextModeBytes(GameText(state, Settings{}, {})));
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"map.max", "oud.txt"}));
}

TEST(GameFileWriting, SavingThroughALinkReplacesTheFileItPointsTo) {
#ifdef _WIN32
  GTEST_SKIP() << "making a symbolic link needs a privilege on Windows, which Wine does not grant";
#endif
  TempFolder folder;
  files_test::WriteBytes(folder / "echt.txt", "oud");
  // The link text is relative and resolves against the folder of the link, not the working
  // directory.
  std::filesystem::create_symlink("echt.txt", folder / "link.txt");
  const GameState state = ExampleGame();
  ASSERT_EQ(SaveGame(state, Settings{}, folder / "link.txt", false), 0);
  // Renaming a new file over the link's own name would turn the link into a regular file and leave
  // echt.txt old.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
  EXPECT_EQ(ReadBytes(folder / "echt.txt"), TextModeBytes(GameText(state, Settings{}, {})));
}

TEST(SaveAs, TheOutputFollowsTheName) {
  struct Case {
    const char* path;
    SaveTarget target;
  };
  // Upper and lower case count alike, and the last extension decides: x.htm.txt is a game file.
  // For .htm the second field is the name without folder and extension, from which the page names
  // are made.
  const Case cases[] = {
      {"partij.HTML", {SaveFormat::HtmlPage, ""}},
      {"a.html", {SaveFormat::HtmlPage, ""}},
      {"/map/x.htm", {SaveFormat::HtmlTurnPages, "x"}},
      {"/map/Partij 3.HtM", {SaveFormat::HtmlTurnPages, "Partij 3"}},
      {"a.max", {SaveFormat::AnalysisListing, ""}},
      {"/map/A.MAX", {SaveFormat::AnalysisListing, ""}},
      {"a.txt", {SaveFormat::GameFile, ""}},
      {"a.asc", {SaveFormat::GameFile, ""}},
      {"a", {SaveFormat::GameFile, ""}},
      {"x.htm.txt", {SaveFormat::GameFile, ""}},
      {"x.html.max", {SaveFormat::AnalysisListing, ""}},
      // The name must be longer than its extension.
      {"/map/.html", {SaveFormat::GameFile, ""}},
      {"/map/.htm", {SaveFormat::GameFile, ""}},
      {"/map/.max", {SaveFormat::GameFile, ""}},
      {"x.html/.max", {SaveFormat::GameFile, ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseSaveTarget(c.path), c.target) << c.path;
}

TEST(SaveAs, WritesTheChosenOutput) {
  TempFolder folder;
  const GameState state = ExampleGame();
  const Settings settings;
  ASSERT_EQ(SaveGame(state, settings, folder / "a.max", false), 0);
  ASSERT_EQ(SaveGame(state, settings, folder / "a.asc", false), 0);
  ASSERT_EQ(SaveGame(state, settings, folder / "partij.HTML", false), 0);
  ASSERT_EQ(SaveGame(state, settings, folder / "x.htm", false), 0);
  EXPECT_EQ(ReadBytes(folder / "a.max"), TextModeBytes(GameText(state, settings, {true, false})));
  EXPECT_EQ(ReadBytes(folder / "a.asc"), TextModeBytes(GameText(state, settings, {false, false})));
  EXPECT_EQ(ReadBytes(folder / "partij.HTML"), TextModeBytes(HtmlPageText(state, settings)));
  // The .htm save gives x.htm and one numbered page for each of the two turns; the third turn,
  // without a rack, gets none. The capitals of partij.HTML choose the format but stay in the name.
  EXPECT_EQ(FolderEntries(folder.Path()),
            (std::vector<std::string>{"a.asc", "a.max", "partij.HTML", "x.htm", "x1.htm", "x2.htm"}));
}

}  // namespace
}  // namespace rasterbok
