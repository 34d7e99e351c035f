// The move generator's rules on small boards: scores worked out by hand from the premium layout
// and the Nieuw values, the seven-tile bonus, what is kept in the top-move table and what only in
// the square lists, and the order of moves of equal score.
#include "engine/generator.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

// Nieuw values used below: A1 B3 E1 I1 J4 K3 N1 R2 S2 Z4, blank 0.
// Row 8: A8 triple word, D8 and L8 double letter, H8 double word, O8 triple word.
class GeneratorTest : public ::testing::Test {
 protected:
  void UseWords(const std::vector<std::string>& words) { InitGameState(state, MakeWordList(words)); }

  // Lays a turn: position as on the board ("H8"), across or down.
  void Lay(int turn, const std::string& word, const std::string& square, bool horizontal) {
    Turn& t = state.turns[turn];
    t.rack = "XXXXXXX";  // a laid turn's rack only has to be there
    t.word = word;
    t.column = square[0] - 'A' + 1;
    t.row = std::stoi(square.substr(1));
    t.horizontal = horizontal;
  }

  // Analyses turn with rack; returns the moves of all square lists.
  std::vector<Move> Analyse(int turn, const std::string& rack) {
    state.turns[turn].rack = rack;
    StandardRefresh(state, settings);
    std::vector<Move> all;
    for (const auto& list : state.squareMoves) all.insert(all.end(), list.begin(), list.end());
    return all;
  }

  static const Move* Find(const std::vector<Move>& moves, const std::string& word, const std::string& square,
                          bool horizontal) {
    for (const Move& move : moves) {
      if (move.word == word && move.column == square[0] && move.row == std::stoi(square.substr(1)) &&
          move.horizontal == horizontal) {
        return &move;
      }
    }
    return nullptr;
  }

  const std::vector<Move>& SquareList(const std::string& square) {
    return state.squareMoves[SquareIndex(std::stoi(square.substr(1)), square[0] - 'A' + 1)];
  }

  GameState state;
  Settings settings;
};

TEST_F(GeneratorTest, SevenTilesEarnTheBonusAndSetTheFlag) {
  UseWords({"bankier", "bank"});
  const std::vector<Move> moves = Analyse(0, "BANKIER");
  // BANKIER at H8..N8: B3 (H8, double word) + A1 + N1 + K3 + I1 x2 (L8) + E1 + R2 = 13, x2 = 26,
  // and 50 for laying all seven tiles: 76.
  const Move* bankier = Find(moves, "BANKIER", "H8", true);
  ASSERT_NE(bankier, nullptr);
  EXPECT_EQ(bankier->score, 76);
  EXPECT_TRUE(state.zevenzetFound);
  // At E8..K8 no letter premium: 12 x2 + 50 = 74. At D8..J8 the B takes D8's double letter:
  // (12 + 3) x2 + 50 = 80, the best of the seven places.
  EXPECT_EQ(Find(moves, "BANKIER", "E8", true)->score, 74);
  EXPECT_EQ(Find(moves, "BANKIER", "D8", true)->score, 80);
  EXPECT_EQ(MoveEntryText(state.bestMoves.front()), "BANKIER D8h 80");

  Analyse(0, "BANKXXX");
  EXPECT_FALSE(state.zevenzetFound);  // four tiles at most: no seven-tile move scored
}

TEST_F(GeneratorTest, TripleWordSquareTriplesTheCrossWordToo) {
  UseWords({"bankier", "bankiers", "zes"});
  Lay(0, "BANKIER", "H8", true);
  const std::vector<Move> moves = Analyse(1, "ZESXXXX");
  // ZES down from O6: Z4 (O6) + E1 (O7) + S2 (O8, triple word) = 7, x3 = 21. S also makes
  // BANKIERS across row 8: B3 A1 N1 K3 I1 E1 R2 on the board = 12, + S2 = 14, x3 = 42. 63 in all.
  const Move* zes = Find(moves, "ZES", "O6", false);
  ASSERT_NE(zes, nullptr);
  EXPECT_EQ(zes->score, 63);
  // The replay scores the laid move the same way.
  Lay(1, "ZES", "O6", false);
  StandardRefresh(state, settings);
  EXPECT_EQ(state.turns[1].score, 63);
  EXPECT_EQ(state.totalScore, 76 + 63);
}

TEST_F(GeneratorTest, OneTileMakingWordsBothWaysIsFoundOncePerDirection) {
  UseWords({"ja", "as"});
  Lay(0, "JA", "G8", true);
  Lay(1, "AS", "H8", false);  // S on H9
  const std::vector<Move> moves = Analyse(2, "AXXXXXX");
  // A on G9 (double letter) below J and left of S. Across, AS: A1 x2 + S2 = 4, with the cross
  // word JA: J4 + A2 = 6, 10. Down, JA: J4 + A2 = 6, with the cross word AS: A2 + S2 = 4, 10.
  const Move* across = Find(moves, "AS", "G9", true);
  const Move* down = Find(moves, "JA", "G8", false);
  ASSERT_NE(across, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(across->score, 10);
  EXPECT_EQ(down->score, 10);
  EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](const Move& m) { return m.word.size() < 2; }), 0);
}

TEST_F(GeneratorTest, RealTileAndBlankForTheSameLetterAreTwoMoves) {
  UseWords({"en"});
  const std::vector<Move> moves = Analyse(0, "EN*QQQQ");
  // EN at G8: (E1 + N1) x2 = 4; with a blank for the E (lower case) it scores (0 + 1) x2 = 2.
  ASSERT_NE(Find(moves, "EN", "G8", true), nullptr);
  ASSERT_NE(Find(moves, "eN", "G8", true), nullptr);
  ASSERT_NE(Find(moves, "En", "G8", true), nullptr);
  EXPECT_EQ(Find(moves, "EN", "G8", true)->score, 4);
  EXPECT_EQ(Find(moves, "eN", "G8", true)->score, 2);
  EXPECT_EQ(Find(moves, "en", "G8", true), nullptr);  // one blank only
  // Within a square: the real tile before the blank, the E before the N.
  std::vector<std::string> g8;
  for (const Move& move : SquareList("G8")) g8.push_back(move.word);
  EXPECT_EQ(g8, (std::vector<std::string>{"EN", "En", "eN"}));
}

TEST_F(GeneratorTest, ZeroPointMovesStayOutOfTheTableButAreInTheirSquareList) {
  UseWords({"ja"});
  Analyse(0, "**QQQQQ");
  EXPECT_TRUE(state.bestMoves.empty());
  ASSERT_EQ(SquareList("G8").size(), 1u);
  EXPECT_EQ(SquareList("G8")[0], (Move{"ja", 8, 'G', true, 0}));
  ASSERT_EQ(SquareList("H8").size(), 1u);
}

TEST_F(GeneratorTest, FirstTurnOnlyAcrossRowEightOverTheCentre) {
  UseWords({"ja", "jas", "as", "sa"});
  const std::vector<Move> moves = Analyse(0, "JAS*QQQ");
  ASSERT_FALSE(moves.empty());
  for (const Move& move : moves) {
    EXPECT_TRUE(move.horizontal);
    EXPECT_EQ(move.row, 8);
    EXPECT_LE(move.column, 'H');
    EXPECT_GE(move.column + static_cast<int>(move.word.size()) - 1, 'H');
  }
  // Each word at every position over H8, leftmost first: JAS at F8, G8 and H8.
  EXPECT_NE(Find(moves, "JAS", "F8", true), nullptr);
  EXPECT_NE(Find(moves, "JAS", "H8", true), nullptr);
  EXPECT_EQ(Find(moves, "JAS", "E8", true), nullptr);
}

TEST_F(GeneratorTest, LaterTurnOnAnEmptyBoardHasNoMove) {
  UseWords({"ja", "qq"});
  Lay(0, "QQ", "H8", true);  // needs two Q tiles: not laid, the board stays empty
  Analyse(1, "JAJAJAJ");
  EXPECT_EQ(state.currentTurn, 1);
  EXPECT_TRUE(state.bestMoves.empty());
  for (const auto& list : state.squareMoves) EXPECT_TRUE(list.empty());
}

TEST_F(GeneratorTest, EqualScoresBeyondTheCapacityKeepTheEarliest) {
  UseWords({"en", "ne"});
  // All four moves score 4, generated EN G8, EN H8, NE G8, NE H8.
  state.topMoveCapacity = 3;
  Analyse(0, "ENQQQQQ");
  ASSERT_EQ(state.bestMoves.size(), 3u);
  EXPECT_EQ(MoveEntryText(state.bestMoves[0]), "EN G8h 4");
  EXPECT_EQ(MoveEntryText(state.bestMoves[1]), "EN H8h 4");
  EXPECT_EQ(MoveEntryText(state.bestMoves[2]), "NE G8h 4");
  EXPECT_EQ(SquareList("H8").size(), 2u);  // the square lists keep every move

  state.topMoveCapacity = 1;
  Analyse(0, "ENQQQQQ");
  ASSERT_EQ(state.bestMoves.size(), 1u);
  EXPECT_EQ(MoveEntryText(state.bestMoves[0]), "EN G8h 4");
  for (const auto& list : state.squareMoves) EXPECT_TRUE(list.empty());  // off at capacity 1
}

TEST_F(GeneratorTest, BestMovesComeByScoreThenInOrderFound) {
  UseWords({"ja", "jas", "as", "sa"});
  Analyse(0, "JASQQQQ");
  // JAS: (4 + 1 + 2) x2 = 14 anywhere over H8; JA and AS (S last) score less.
  std::vector<std::string> entries = BestMoveEntries(state, false);
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries[0], "JAS F8h 14");
  EXPECT_EQ(entries[1], "JAS G8h 14");
  EXPECT_EQ(entries[2], "JAS H8h 14 ********");
  for (std::size_t i = 1; i < state.bestMoves.size(); ++i) {
    EXPECT_GE(state.bestMoves[i - 1].score, state.bestMoves[i].score);
  }
}

// A list holding the one-letter word "a" as well as "aa", as only a foreign file could.
std::shared_ptr<const WordList> OneLetterWordList() {
  auto list = std::make_shared<WordList>();
  // 0: filler; 1: A (word, last, children at 2); 2: A (word, last); 3: root, first letters at 1.
  list->nodes = {0, 1u | 64u | 128u | (2u << 8), 1u | 64u | 128u, 1u << 8};
  list->root = list->nodes.back();
  return list;
}

TEST_F(GeneratorTest, OneLetterWordsAreNeverMoves) {
  InitGameState(state, OneLetterWordList());
  std::vector<Move> moves = Analyse(0, "AAAAAAA");
  EXPECT_EQ(moves.size(), 2u);  // AA at G8 and H8
  for (const Move& move : moves) EXPECT_EQ(move.word, "AA");
  Lay(0, "AA", "G8", true);
  moves = Analyse(1, "AAAAAAA");
  ASSERT_FALSE(moves.empty());
  for (const Move& move : moves) EXPECT_GE(move.word.size(), 2u);
}

TEST_F(GeneratorTest, CrossChecksAllowTheLettersThatMakeWords) {
  UseWords({"ja", "jas", "as", "sa"});
  Lay(0, "JA", "G8", true);
  StandardRefresh(state, settings);
  ComputeCrossChecks(state);
  const auto& grid = state.generator.grid;
  const LetterMask meaningless = 0xF8000001u;  // bits 0 and 27..31 stay set
  // I8, right of JA: JAS only.
  EXPECT_EQ(grid[8][9].rowCheck, meaningless | 1u << LetterCode('S'));
  // F8, left of JA: no word ends in JA here.
  EXPECT_EQ(grid[8][6].rowCheck, meaningless);
  // G9 below J: J? is JA. H7 above A: ?A is JA and SA.
  EXPECT_EQ(grid[9][7].columnCheck, meaningless | 1u << LetterCode('A'));
  EXPECT_EQ(grid[7][8].columnCheck, meaningless | 1u << LetterCode('J') | 1u << LetterCode('S'));
  // A square with no tile beside it allows anything.
  EXPECT_EQ(grid[3][3].rowCheck, AnyLetter);
  EXPECT_EQ(grid[3][3].columnCheck, AnyLetter);
}

TEST_F(GeneratorTest, ScoreMoveCountsBoardTilesWithoutTheirPremiums) {
  UseWords({"bankier", "bankiers"});
  Lay(0, "BANKIER", "H8", true);
  StandardRefresh(state, settings);
  // BANKIERS across row 8 from H8, only the S new on O8 (triple word): 12 + 2 = 14, x3 = 42.
  const std::string word = "BANKIERS";
  std::uint8_t codes[15];
  std::uint8_t blankFlags[15] = {};
  for (std::size_t i = 0; i < word.size(); ++i) codes[i] = static_cast<std::uint8_t>(LetterCode(word[i]));
  const WordOnLine bankiers{.horizontal = true, .line = 8, .end = 15, .length = 8, .codes = codes, .blankFlags = blankFlags};
  EXPECT_EQ(ScoreMove(state, bankiers).score, 42);
  blankFlags[7] = 1;  // the S a blank: 12 x3
  EXPECT_EQ(ScoreMove(state, bankiers).score, 36);
}

TEST_F(GeneratorTest, ChangingTheWordListForgetsTheBoardChecks) {
  UseWords({"ja", "jas"});
  Lay(0, "JA", "G8", true);
  std::vector<Move> moves = Analyse(1, "SQQQQQQ");
  EXPECT_NE(Find(moves, "JAS", "G8", true), nullptr);
  state.wordList = MakeWordList({"ja", "jaq"});
  moves = Analyse(1, "SQQQQQQ");
  EXPECT_EQ(Find(moves, "JAS", "G8", true), nullptr);
  EXPECT_NE(Find(moves, "JAQ", "G8", true), nullptr);
}

}  // namespace
}  // namespace rasterbok
