// Reading game files: both line layouts, the rack conversion, the rules that end the reading or
// leave a position unread, and lines and tokens of any length.
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/failure_reason.h"
#include "files/file_output.h"
#include "files/game_file.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::GameFromLines;
using files_test::NewState;
using files_test::TempFolder;
using files_test::WriteBytes;

struct ExpectedTurn {
  std::string rack;
  std::string word;
  int row;
  int column;
  bool horizontal;
};

void ExpectTurn(const Turn& turn, const ExpectedTurn& expected) {
  EXPECT_EQ(turn.rack, expected.rack);
  EXPECT_EQ(turn.word, expected.word);
  EXPECT_EQ(turn.row, expected.row);
  EXPECT_EQ(turn.column, expected.column);
  EXPECT_EQ(turn.horizontal, expected.horizontal);
}

// The turns that lines give, read without the analysis.
GameState Read(const std::vector<std::string>& lines, const Settings& settings = Settings{},
               int turnCount = DefaultTurnCount) {
  GameState state = NewState(nullptr, turnCount);
  ReadGameLines(state, settings, lines);
  return state;
}

const ExpectedTurn kEmpty{"", "", 1, 1, true};

struct LineCase {
  const char* line;
  ExpectedTurn turn;
  bool unread = false;  // the turn keeps its rack alone and is named as not read
};

TEST(GameFileReading, OneLineGivesOneTurn) {
  const LineCase cases[] = {
      // Both layouts of a horizontal and of a vertical word.
      {"IDNXAET TAXIEND   8  B", {"IDNXAET", "TAXIEND", 8, 2, true}},
      {"IDNXAET   B8 H TAXIEND", {"IDNXAET", "TAXIEND", 8, 2, true}},
      {"KWEEZBJ BEZWIJKE  E  4", {"KWEEZBJ", "BEZWIJKE", 4, 5, false}},
      {"KWEEZBJ   E4 V BEZWIJKE", {"KWEEZBJ", "BEZWIJKE", 4, 5, false}},
      // The written layout: score columns and the analysis tokens are ignored.
      {"IDNXAET   TAXIEND         8  B     98 -    98    98 TAXIEND 8B", {"IDNXAET", "TAXIEND", 8, 2, true}},
      {"KWEEZBJ   BEZWIJKE        E  4     40 -   138 *  52 BEZWIJKE E4", {"KWEEZBJ", "BEZWIJKE", 4, 5, false}},
      // Tabs and runs of blanks separate tokens; a word is stored as it stands.
      {"\tIDNXAET\t\tTaxiEND \t 8\tB", {"IDNXAET", "TaxiEND", 8, 2, true}},
      {"ABCDEFG WO 15 O", {"ABCDEFG", "WO", 15, 15, true}},
      {"ABCDEFG WO O 15", {"ABCDEFG", "WO", 15, 15, false}},
      {"ABCDEFG   O15 V WO", {"ABCDEFG", "WO", 15, 15, false}},
      {"ABCDEFG   A1 H WO", {"ABCDEFG", "WO", 1, 1, true}},
      // A rack with fewer than four tokens keeps only its rack; a line cut after the word (or
      // after the row) is named as not read.
      {"ABCDEFG", {"ABCDEFG", "", 1, 1, true}},
      {"ABCDEFG WORD 8", {"ABCDEFG", "", 1, 1, true}, true},
      {"ABCDEFG WORD", {"ABCDEFG", "", 1, 1, true}, true},
      {"ABCDEFG   B8 H", {"ABCDEFG", "", 1, 1, true}, true},
      // A word with a byte that is no letter A..Z or a..z is not laid either.
      {"ABCDEFG Z\xFF" "EKT 8 H", {"ABCDEFG", "", 1, 1, true}, true},
      {"ABCDEFG W-RD 8 H", {"ABCDEFG", "", 1, 1, true}, true},
      {"ABCDEFG   H8 H W?RD", {"ABCDEFG", "", 1, 1, true}, true},
      // A position that cannot be read keeps row 1, column A, horizontal.
      {"ABCDEFG WORD 16 B", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD B 16", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD 0 B", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD 8 Z", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD 8 b", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD 8 BB", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD x B", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD 99999999999999999999 B", {"ABCDEFG", "WORD", 1, 1, true}},
      {"ABCDEFG WORD -8 B", {"ABCDEFG", "WORD", 1, 1, true}},
      // The row is the leading number of its token, as atoi reads it.
      {"ABCDEFG WORD 8x B", {"ABCDEFG", "WORD", 8, 2, true}},
      {"ABCDEFG WORD +8 B", {"ABCDEFG", "WORD", 8, 2, true}},
      // The second layout needs an upper-case H or V and a digit in the square; else the
      // square stands where the word is expected.
      {"ABCDEFG   B8 h WORD", {"ABCDEFG", "", 1, 1, true}, true},
      {"ABCDEFG   BB H WORD", {"ABCDEFG", "BB", 1, 1, true}},
      {"ABCDEFG   B12 V WORD", {"ABCDEFG", "WORD", 12, 2, false}},
      {"ABCDEFG   P8 V WORD", {"ABCDEFG", "WORD", 1, 1, true}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    GameState state = NewState(nullptr);
    const std::vector<int> unread = ReadGameLines(state, Settings{}, {c.line});
    ExpectTurn(state.turns[0], c.turn);
    ExpectTurn(state.turns[1], kEmpty);
    EXPECT_EQ(unread, c.unread ? std::vector<int>{1} : std::vector<int>{});
  }
}

TEST(GameFileReading, RackTakesTheBlankSymbolInForceAndUpperCase) {
  for (char blank : {'*', '+'}) {
    Settings settings;
    settings.blankSymbol = blank;
    const std::string expected = std::string("ABC") + blank + "E" + blank + "G";
    ExpectTurn(Read({"abc*e+g WORD 8 B"}, settings).turns[0], {expected, "WORD", 8, 2, true});
  }
  // Other characters of a rack stay as they are.
  EXPECT_EQ(Read({"AB1?~\xE9Z"}).turns[0].rack, "AB1?~\xE9Z");
}

TEST(GameFileReading, RacksAreStoredInDisplayOrder) {
  Settings settings;
  settings.alphabeticDraw = true;
  settings.blankSymbol = '+';
  EXPECT_EQ(Read({"ke*arts"}, settings).turns[0].rack, "AEKRST+");
}

TEST(GameFileReading, ReadingEndsAtTheFirstLineThatDoesNotFit) {
  const std::vector<std::vector<std::string>> files = {
      {"IDNXAET TAXIEND 8 B", "ABCDEF WORD 8 B", "KWEEZBJ BEZWIJKE E 4"},   // six-letter rack
      {"IDNXAET TAXIEND 8 B", "ABCDEFGH WORD 8 B", "KWEEZBJ BEZWIJKE E 4"}, // eight letters
      {"IDNXAET TAXIEND 8 B", "", "KWEEZBJ BEZWIJKE E 4"},                  // empty line
      {"IDNXAET TAXIEND 8 B", " \t ", "KWEEZBJ BEZWIJKE E 4"},              // no token
  };
  for (const auto& lines : files) {
    SCOPED_TRACE(lines[1]);
    const GameState state = Read(lines);
    ExpectTurn(state.turns[0], {"IDNXAET", "TAXIEND", 8, 2, true});
    for (int t = 1; t < DefaultTurnCount; ++t) ExpectTurn(state.turns[t], kEmpty);
  }
}

TEST(GameFileReading, ReadsAtMostTurnCountLinesAndLeavesTheRestAlone) {
  std::vector<std::string> lines(15, "ABCDEFG WO 8 H");
  GameState state = NewState(nullptr, 11);
  state.turns[11].rack = "KEEPME!";
  state.turns[3].score = 77;  // scores are the analysis' business
  ReadGameLines(state, Settings{}, lines);
  for (int t = 0; t < 11; ++t) ExpectTurn(state.turns[t], {"ABCDEFG", "WO", 8, 8, true});
  EXPECT_EQ(state.turns[11].rack, "KEEPME!");
  EXPECT_EQ(state.turns[12].rack, "");
  EXPECT_EQ(state.turns[3].score, 77);
}

TEST(GameFileReading, LoadingReplacesTheWholeGame) {
  GameState state = NewState(nullptr);
  for (int t = 0; t < 5; ++t) state.turns[t] = Turn{"OLDRACK", "OUD", 3, 4, 10, false};
  ReadGameLines(state, Settings{}, {"IDNXAET TAXIEND 8 B"});
  ExpectTurn(state.turns[0], {"IDNXAET", "TAXIEND", 8, 2, true});
  for (int t = 1; t < 5; ++t) ExpectTurn(state.turns[t], kEmpty);
}

TEST(GameFileReading, LinesAndTokensOfAnyLength) {
  const std::string longWord(100000, 'E');
  const std::string padding(50000, ' ');
  const GameState state = Read({"ABCDEFG " + longWord + padding + " 8 H " + std::string(30000, 'x'),
                                padding + "KWEEZBJ" + padding + "BEZWIJKE E 4",
                                std::string(200, 'A') + " WORD 8 B"});
  ExpectTurn(state.turns[0], {"ABCDEFG", longWord, 8, 8, true});
  ExpectTurn(state.turns[1], {"KWEEZBJ", "BEZWIJKE", 4, 5, false});
  ExpectTurn(state.turns[2], kEmpty);  // a first token of 200 characters is no rack
}

TEST(GameFileLoading, AcceptsLfAndCrLfAndALastLineWithoutEnd) {
  const auto words = MakeWordList({"taxiend", "bezwijke"});
  for (const std::string text : {"IDNXAET TAXIEND 8 B\r\nKWEEZBJ BEZWIJKE E 4\r\n",
                                 "IDNXAET TAXIEND 8 B\nKWEEZBJ BEZWIJKE E 4\n",
                                 "IDNXAET TAXIEND 8 B\r\nKWEEZBJ BEZWIJKE E 4"}) {
    TempFolder folder;
    WriteBytes(folder / "partij.txt", text);
    GameState state = NewState(words);
    ASSERT_EQ(LoadGame(state, Settings{}, folder / "partij.txt"), 0);
    ExpectTurn(state.turns[0], {"IDNXAET", "TAXIEND", 8, 2, true});
    ExpectTurn(state.turns[1], {"KWEEZBJ", "BEZWIJKE", 4, 5, false});
    ExpectTurn(state.turns[2], kEmpty);
    // The analysis has replayed the game: both turns scored, the board rebuilt.
    EXPECT_EQ(state.turns[0].score, 98);
    EXPECT_EQ(state.totalScore, state.turns[0].score + state.turns[1].score);
    EXPECT_EQ(state.board[SquareIndex(8, 2)].letter, 'T');
    EXPECT_EQ(state.board[SquareIndex(11, 5)].letter, 'E');
    EXPECT_EQ(state.currentTurn, -1);  // turn 3 has no rack: nothing analysed
  }
}

// What cannot be read as a game gives its reason, and the game stays as it was: an empty file is
// an empty game, but a file whose first line holds text and no turn is no game.
TEST(GameFileLoading, UnreadableFileChangesNothing) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "map.txt");
  std::string randomBytes;
  for (int i = 0; i < 4000; ++i) randomBytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
  WriteBytes(folder / "ruis.txt", randomBytes);
  WriteBytes(folder / "tekst.txt", "dit is geen spel\n");
  WriteBytes(folder / "lang.txt", "IDNXAET " + std::string(MaxTextLineBytes + 1, 'A') + "\n");
  std::vector<std::pair<std::filesystem::path, int>> cases = {
      {folder / "ontbreekt.txt", ENOENT}, {folder / "map.txt", EISDIR},  {folder / "ruis.txt", NoTurnRead},
      {folder / "tekst.txt", NoTurnRead}, {folder / "lang.txt", LineTooLong},
  };
#ifndef _WIN32
  std::filesystem::create_symlink(folder / "weg.txt", folder / "los.txt");
  ASSERT_EQ(mkfifo((folder / "pijp.txt").c_str(), 0600), 0);
  cases.insert(cases.end(), {{folder / "los.txt", ENOENT}, {folder / "pijp.txt", NotRegularFile},
                             {"/dev/zero", NotRegularFile}});
#endif
  GameState state = GameFromLines({"IDNXAET TAXIEND 8 B"}, MakeWordList({"taxiend"}));
  const GameState before = state;
  for (const auto& [path, error] : cases) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(LoadGame(state, Settings{}, path), error);
    files_test::ExpectSameGame(before, state);
  }
  WriteBytes(folder / "leeg.txt", "");
  EXPECT_EQ(LoadGame(state, Settings{}, folder / "leeg.txt"), 0);
  EXPECT_TRUE(state.turns[0].rack.empty());
}

// Root reads a file without read permission all the same: CTest runs this case as an
// unprivileged user too (GameFileLoadingAsUser).
TEST(GameFileLoading, AFileWithoutReadPermissionIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "a file without read permission is a POSIX matter";
#else
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file without read permission; run as a user by GameFileLoadingAsUser";
  TempFolder folder;
  WriteBytes(folder / "dicht.txt", "IDNXAET TAXIEND 8 B\n");
  std::filesystem::permissions(folder / "dicht.txt", std::filesystem::perms::none);
  GameState state = GameFromLines({"KWEEZBJ"}, MakeWordList({"taxiend"}));
  const GameState before = state;
  EXPECT_EQ(LoadGame(state, Settings{}, folder / "dicht.txt"), EACCES);
  files_test::ExpectSameGame(before, state);
#endif
}

TEST(GameFileLoading, ScoresComeFromTheAnalysisNotTheFile) {
  const auto words = MakeWordList({"taxiend"});
  const GameState state = GameFromLines({"IDNXAET TAXIEND 8 B   5 -   5"}, words);
  EXPECT_EQ(state.turns[0].score, 98);
}

}  // namespace
}  // namespace rasterbok
