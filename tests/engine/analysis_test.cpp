// The turn analysis: the replay of the turn list (board, bag, scores, total, the turn-list texts),
// the tile accounting of LayWord with blanks both ways, its failures, which turn is analysed and
// what is left alone, and the best-move list's entries.
#include "engine/analysis.h"

#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

using TurnText = std::tuple<int, int, std::string>;

class AnalysisTest : public ::testing::Test {
 protected:
  AnalysisTest() {
    InitGameState(state, MakeWordList({"bankier", "bankiers", "zes", "beek", "ja", "as", "en"}));
    state.callbacks.setTurnListText = [this](int row, int column, const std::string& text) {
      turnTexts.emplace_back(row, column, text);
    };
    state.callbacks.setTotalText = [this](const std::string& text) { totalText = text; };
    state.callbacks.boardChanged = [this] { ++boardChanges; };
  }

  void Lay(int turn, const std::string& word, const std::string& square, bool horizontal,
           const std::string& rack = "XXXXXXX") {
    Turn& t = state.turns[turn];
    t.rack = rack;
    t.word = word;
    t.column = square[0] - 'A' + 1;
    t.row = std::stoi(square.substr(1));
    t.horizontal = horizontal;
  }

  const Square& At(const std::string& square) const {
    return state.board[SquareIndex(std::stoi(square.substr(1)), square[0] - 'A' + 1)];
  }

  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= BoardSize; ++column) text += state.board[SquareIndex(row, column)].letter;
    return text;
  }

  std::vector<std::string> TextsOf(int row) const {
    std::vector<std::string> texts(6);
    for (const auto& [r, column, text] : turnTexts) {
      if (r == row) texts[column] = text;
    }
    return texts;
  }

  GameState state;
  Settings settings;
  std::vector<TurnText> turnTexts;
  std::string totalText;
  int boardChanges = 0;
};

TEST_F(AnalysisTest, ReplayRebuildsBoardBagScoresAndTurnList) {
  Lay(0, "BANKIER", "H8", true, "BANKIER");
  Lay(1, "ZES", "O6", false, "ZESXXXX");
  state.turns[2].rack = "ABCDEFG";
  EXPECT_EQ(AnalyseTurns(state, settings), 2);
  EXPECT_EQ(state.turns[0].score, 76);
  EXPECT_EQ(state.turns[1].score, 63);
  EXPECT_EQ(state.totalScore, 139);
  EXPECT_EQ(totalText, "139");
  EXPECT_EQ(Row(8), "???????BANKIERS");
  EXPECT_EQ(At("O6").letter, 'Z');
  EXPECT_EQ(At("O6").value, 4);
  EXPECT_EQ(At("H8").turnLaid, 0);
  EXPECT_EQ(At("O8").turnLaid, 1);
  EXPECT_EQ(At("A1").turnLaid, DefaultTurnCount + 1);
  EXPECT_EQ(state.bag[LetterCode('B')], 1);
  EXPECT_EQ(state.bag[LetterCode('E')], 16);
  EXPECT_EQ(state.bag[LetterCode('Z')], 1);
  EXPECT_EQ(state.currentRackText, "ABCDEFG");
  EXPECT_EQ(state.currentTurn, 2);
  EXPECT_EQ(boardChanges, 2);
  EXPECT_EQ(TextsOf(0), (std::vector<std::string>{"", "BANKIER", "BANKIER", "H8", "H", "76"}));
  EXPECT_EQ(TextsOf(1), (std::vector<std::string>{"", "ZESXXXX", "ZES", "O6", "V", "63"}));
  EXPECT_EQ(TextsOf(2), (std::vector<std::string>{"", "ABCDEFG", "", "", "", ""}));
  EXPECT_EQ(TextsOf(21), (std::vector<std::string>{"", "", "", "", "", ""}));
}

TEST_F(AnalysisTest, LaidBlankIsExchangedForTheRealTileWhileOneIsLeft) {
  Lay(0, "BANKIeR", "H8", true);
  StandardRefresh(state, settings);
  // Scored as a blank in its own turn: 12 x2 + 50.
  EXPECT_EQ(state.turns[0].score, 74);
  // On the board it is an E from now on, worth its value; the bag lost an E, not a blank.
  EXPECT_EQ(At("M8").letter, 'E');
  EXPECT_EQ(At("M8").value, 1);
  EXPECT_EQ(state.bag[LetterCode('E')], 17);
  EXPECT_EQ(state.bag[0], 2);
  EXPECT_EQ(LayWord(state, settings, 9, 1, "Za", true), "ZA");  // LayWord itself, on an empty row

  // With /blancoblijft it stays a blank worth 0.
  state.blankStays = true;
  StandardRefresh(state, settings);
  EXPECT_EQ(At("M8").letter, 'e');
  EXPECT_EQ(At("M8").value, 0);
  EXPECT_EQ(state.bag[LetterCode('E')], 18);
  EXPECT_EQ(state.bag[0], 1);
}

TEST_F(AnalysisTest, ReplacingTheFirstOrTheSecondBlankOfTheLastTile) {
  state.letterTable.counts[LetterCode('E')] = 1;  // one E in the whole set
  Lay(0, "BeeK", "H8", true);
  StandardRefresh(state, settings);
  EXPECT_EQ(Row(8), "???????BEeK????");  // the first blank takes the last E
  EXPECT_EQ(state.bag[LetterCode('E')], 0);
  EXPECT_EQ(state.bag[0], 1);

  settings.replaceFirstBlank = false;
  StandardRefresh(state, settings);
  EXPECT_EQ(Row(8), "???????BeEK????");  // the second one does
  EXPECT_EQ(state.bag[LetterCode('E')], 0);
  EXPECT_EQ(state.bag[0], 1);

  // With a second E in the set both blanks are exchanged either way.
  state.letterTable.counts[LetterCode('E')] = 2;
  StandardRefresh(state, settings);
  EXPECT_EQ(Row(8), "???????BEEK????");
  EXPECT_EQ(state.bag[0], 2);
}

TEST_F(AnalysisTest, TheTileOnTheBoardWinsOverTheWordsLetter) {
  Lay(0, "BANKIER", "H8", true);
  Lay(1, "ZEN", "N6", false);  // N8 holds R, not N
  StandardRefresh(state, settings);
  // Z4 x3 on N6 (triple letter) + E1 + R2 from the board = 15.
  EXPECT_EQ(state.turns[1].score, 15);
  EXPECT_EQ(At("N8").letter, 'R');
  EXPECT_EQ(At("N8").turnLaid, 0);
  EXPECT_EQ(At("N6").turnLaid, 1);
  EXPECT_EQ(state.bag[LetterCode('N')], 9);  // only BANKIER's N left the bag
}

TEST_F(AnalysisTest, ChangingTheLetterTableRescoresEveryTurn) {
  Lay(0, "BANKIER", "H8", true);
  Lay(1, "ZES", "O6", false);
  StandardRefresh(state, settings);
  EXPECT_EQ(state.totalScore, 139);
  state.letterTable.values[LetterCode('K')] = 10;
  state.letterTable.values[LetterCode('Z')] = 1;
  StandardRefresh(state, settings);
  // BANKIER: 20 x2 + 50 = 90. ZES: (1 + 1 + 2) x3 = 12, BANKIERS (19 + 2) x3 = 63: 75.
  EXPECT_EQ(state.turns[0].score, 90);
  EXPECT_EQ(state.turns[1].score, 75);
  EXPECT_EQ(state.totalScore, 165);
  EXPECT_EQ(At("K8").value, 10);
}

TEST_F(AnalysisTest, ElevenTurnGameReplaysOnlyItsTurns) {
  InitGameState(state, state.wordList, 11);
  Lay(0, "JA", "G8", true);
  Lay(11, "AS", "H8", false);  // beyond the game
  EXPECT_EQ(AnalyseTurns(state, settings), 1);
  EXPECT_EQ(At("H9").letter, '?');
  EXPECT_EQ(At("H9").turnLaid, 12);
  EXPECT_EQ(state.turns[11].score, -1);
  EXPECT_EQ(state.totalScore, state.turns[0].score);
  for (const auto& [row, column, text] : turnTexts) EXPECT_LT(row, 11);
}

TEST_F(AnalysisTest, OnlyAFullRackIsAnalysed) {
  Lay(0, "JA", "G8", true);
  state.turns[1].rack = "ASXXXX";  // six tiles: the end of the bag
  state.bestMoves = {Move{"LEFT", 1, 'A', true, 1}};
  state.squareMoves[0] = {Move{"ALONE", 1, 'A', true, 1}};
  state.currentTurn = -1;
  state.zevenzetFound = true;
  EXPECT_EQ(AnalyseTurns(state, settings), 1);
  EXPECT_EQ(state.bestMoves.size(), 1u);
  EXPECT_EQ(state.squareMoves[0].size(), 1u);
  EXPECT_EQ(state.currentTurn, -1);
  EXPECT_TRUE(state.zevenzetFound);

  state.turns[1].rack = "ASXXXXX";
  EXPECT_EQ(AnalyseTurns(state, settings), 1);
  EXPECT_EQ(state.currentTurn, 1);
  EXPECT_FALSE(state.zevenzetFound);
  EXPECT_TRUE(state.squareMoves[0].empty());
  ASSERT_FALSE(state.bestMoves.empty());
  EXPECT_NE(state.bestMoves[0].word, "LEFT");
}

TEST_F(AnalysisTest, TurnWithoutRackButWithAWordIsScoredAndBecomesCurrent) {
  Lay(0, "JA", "G8", true, "");
  Lay(1, "AS", "H8", false);
  EXPECT_EQ(AnalyseTurns(state, settings), 0);
  EXPECT_EQ(state.turns[1].score, 3);  // A1 from the board, S2 new on H9 (no premium)
  EXPECT_EQ(At("H9").letter, 'S');
}

TEST_F(AnalysisTest, WordOffTheBoardStopsTheReplay) {
  Lay(0, "JA", "G8", true);
  Lay(1, "ZES", "N14", false);  // N14..N16
  Lay(2, "AS", "H8", false);
  state.turns[1].score = 99;
  state.turns[2].score = 98;
  EXPECT_EQ(AnalyseTurns(state, settings), 1);
  EXPECT_EQ(state.turns[1].score, 99);
  EXPECT_EQ(state.turns[2].score, 98);
  EXPECT_EQ(At("N14").letter, '?');
  EXPECT_EQ(At("H9").letter, '?');
  EXPECT_EQ(state.totalScore, state.turns[0].score);
  EXPECT_EQ(TextsOf(1), (std::vector<std::string>{"", "XXXXXXX", "ZES", "N14", "V", ""}));
  EXPECT_TRUE(TextsOf(2)[1].empty());
  // A position outside the board stops it the same way.
  Lay(1, "ZES", "A0", false);
  EXPECT_EQ(AnalyseTurns(state, settings), 1);
}

TEST_F(AnalysisTest, WordNeedingMoreTilesThanTheBagHoldsIsScoredButNotLaid) {
  state.wordList = MakeWordList({"ja", "qq"});
  Lay(0, "JA", "G8", true);
  Lay(1, "QQ", "H9", true);  // one Q in the set
  Lay(2, "AS", "H8", false);
  StandardRefresh(state, settings);
  EXPECT_EQ(LayWord(state, settings, 1, 1, "QQ", true), "?");  // the bag is short of Q again
  EXPECT_EQ(At("H9").letter, 'S');  // turn 2 is laid on a board without QQ
  EXPECT_EQ(At("I9").letter, '?');
  EXPECT_EQ(At("I9").turnLaid, DefaultTurnCount + 1);
  EXPECT_GT(state.turns[1].score, 0);
  EXPECT_EQ(state.totalScore, state.turns[0].score + state.turns[1].score + state.turns[2].score);
}

TEST_F(AnalysisTest, BlankWithoutABlankInTheBagEndsTheWordThere) {
  state.letterTable.counts[0] = 1;
  state.blankStays = true;
  Lay(0, "BeeK", "H8", true);
  StandardRefresh(state, settings);
  EXPECT_EQ(Row(8), "???????Be??????");  // laid up to the square before the second blank
  EXPECT_EQ(state.bag[0], 0);
  EXPECT_EQ(state.bag[LetterCode('K')], 2);  // the bag pass took K all the same
  EXPECT_EQ(LayWord(state, settings, 1, 1, "eK", true), "?");
}

// LayTurnsOnGrid leaves the tiles and the bag the replay leaves: blanks exchanged, kept or the
// second one exchanged, a word the bag is short for, a turn without a word, a word off the board.
TEST_F(AnalysisTest, LayingTheTurnsOnTheGridAloneLeavesWhatTheReplayLeaves) {
  auto sameGridAndBag = [this](const char* what) {
    GameState replayed = state;
    AnalyseTurns(replayed, settings);
    GameState laid = state;
    LayTurnsOnGrid(laid, settings);
    EXPECT_EQ(laid.bag, replayed.bag) << what;
    for (int r = 0; r < GridSize; ++r) {
      for (int c = 0; c < GridSize; ++c) {
        const GridCell& a = laid.generator.grid[r][c];
        const GridCell& b = replayed.generator.grid[r][c];
        EXPECT_EQ(std::tie(a.empty, a.letter, a.value), std::tie(b.empty, b.letter, b.value)) << what << r << c;
      }
    }
  };
  state.letterTable.counts[LetterCode('E')] = 1;
  Lay(0, "BeeK", "H8", true);
  Lay(1, "ZES", "O6", false);
  Lay(3, "JA", "G8", false);
  sameGridAndBag("blanks, last E ");
  settings.replaceFirstBlank = false;
  sameGridAndBag("second blank ");
  state.blankStays = true;
  sameGridAndBag("blanks stay ");
  state.wordList = MakeWordList({"ja", "qq"});
  Lay(2, "QQ", "A1", true);
  sameGridAndBag("bag short ");
  Lay(2, "ZES", "N14", false);
  sameGridAndBag("off the board ");
}

TEST_F(AnalysisTest, ReplayAloneCanSetTheSevenTileFlag) {
  Lay(0, "BANKIER", "H8", true);
  state.zevenzetFound = false;
  EXPECT_EQ(AnalyseTurns(state, settings), 1);  // turn 1 has no rack: nothing analysed
  EXPECT_TRUE(state.zevenzetFound);
}

TEST_F(AnalysisTest, UnknownRackLetterEndsTheCountingAndIsReported) {
  Lay(0, "JA", "G8", true);
  state.turns[1].rack = "SA+SSSS";  // '+' is not the blank symbol in force
  std::string diagnostics;
  state.callbacks.diagnostic = [&diagnostics](const std::string& line) { diagnostics += line + "\n"; };
  AnalyseTurns(state, settings);
  EXPECT_EQ(diagnostics, "Onbekende letter +\n");
  EXPECT_EQ(state.generator.rackCounts[LetterCode('S')], 1);
  EXPECT_EQ(state.generator.rackCounts[LetterCode('A')], 1);
  EXPECT_EQ(state.generator.rackCounts[0], 0);

  settings.blankSymbol = '+';
  state.turns[1].rack = "sa+ssss";
  AnalyseTurns(state, settings);
  EXPECT_EQ(state.generator.rackCounts[LetterCode('S')], 5);
  EXPECT_EQ(state.generator.rackCounts[0], 1);
}

TEST_F(AnalysisTest, CharactersThatAreNoLettersNeverReachOutsideATable) {
  // Game files are not checked: any byte may stand in a word or a rack.
  const std::vector<std::string> words = {"A1{~", "\xE9\xFF\x80zz", "?@[`", "ZZZZZZZZZZZZZZZ", "\x7F\x7F"};
  for (std::size_t i = 0; i < words.size(); ++i) {
    Lay(static_cast<int>(i), words[i], i % 2 ? "A1" : "H8", i % 2 == 0, "\xFF\x01*abc\xE9");
  }
  state.turns[words.size()].rack = "*\xE9{|}~Q";
  std::string diagnostics;
  state.callbacks.diagnostic = [&diagnostics](const std::string& line) { diagnostics += line + "\n"; };
  StandardRefresh(state, settings);
  EXPECT_EQ(diagnostics, "Onbekende letter \xE9\n");
  EXPECT_GE(state.currentTurn, 0);
  for (const Square& square : state.board) EXPECT_NE(square.letter, '\0');
}

TEST_F(AnalysisTest, NewGameEmptiesEverything) {
  Lay(0, "BANKIER", "H8", true);
  state.turns[1].rack = "ZESXXXX";
  StandardRefresh(state, settings);
  ASSERT_FALSE(state.bestMoves.empty());
  turnTexts.clear();
  NewGame(state, settings);
  EXPECT_TRUE(state.turns[0].word.empty());
  EXPECT_TRUE(state.turns[1].rack.empty());
  EXPECT_EQ(state.turns[0].row, -1);
  EXPECT_TRUE(state.bestMoves.empty());
  EXPECT_EQ(state.bag, state.letterTable.counts);
  EXPECT_EQ(Row(8), std::string(15, '?'));
  EXPECT_EQ(TextsOf(0)[2], "");
  EXPECT_EQ(totalText, "0");
}

TEST_F(AnalysisTest, CopiesAnalyseOnTwoThreadsAtOnce) {
  state.wordList = DutchWordList();
  state.callbacks = EngineCallbacks{};
  Lay(0, "BANKIER", "H8", true);
  Lay(1, "ZES", "O6", false);
  state.turns[2].rack = "ERNST**";
  StandardRefresh(state, settings);
  const BestMoveList expected = state.bestMoves;
  const SquareMoveLists expectedSquares = state.squareMoves;
  ASSERT_FALSE(expected.empty());
  GameState first = state;
  GameState second = state;
  auto analyseMany = [&](GameState& copy) {
    for (int i = 0; i < 5; ++i) StandardRefresh(copy, settings);
  };
  std::thread a(analyseMany, std::ref(first));
  std::thread b(analyseMany, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first.bestMoves, expected);
  EXPECT_EQ(second.bestMoves, expected);
  EXPECT_EQ(first.squareMoves, expectedSquares);
  EXPECT_EQ(second.squareMoves, expectedSquares);
}

TEST(BestMoveEntries, StarsMarkTheLastTopMoveAndBestOnlyEndsThere) {
  GameState state;
  auto withScores = [&](std::vector<int> scores) {
    state.bestMoves.clear();
    for (int score : scores) state.bestMoves.push_back(Move{"WOORD", 8, 'H', true, score});
  };
  withScores({30, 30, 28, 26});
  EXPECT_EQ(BestMoveEntries(state, false),
            (std::vector<std::string>{"WOORD H8h 30", "WOORD H8h 30 ********", "WOORD H8h 28", "WOORD H8h 26"}));
  EXPECT_EQ(BestMoveEntries(state, true), (std::vector<std::string>{"WOORD H8h 30", "WOORD H8h 30 ********"}));
  withScores({30, 28});
  EXPECT_EQ(BestMoveEntries(state, false), (std::vector<std::string>{"WOORD H8h 30 ********", "WOORD H8h 28"}));
  EXPECT_EQ(BestMoveEntries(state, true), (std::vector<std::string>{"WOORD H8h 30 ********"}));
  withScores({30, 30, 30});
  EXPECT_EQ(BestMoveEntries(state, true), (std::vector<std::string>(3, "WOORD H8h 30")));
  withScores({24});
  EXPECT_EQ(BestMoveEntries(state, true), (std::vector<std::string>{"WOORD H8h 24"}));
  withScores({});
  EXPECT_TRUE(BestMoveEntries(state, false).empty());
  EXPECT_EQ(MoveEntryText(Move{"zEs", 6, 'O', false, 63}), "zEs O6v 63");
}

}  // namespace
}  // namespace rasterbok
