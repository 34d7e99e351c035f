// The consistency check of a replayed state: silent on what the replay leaves, even with blanks
// exchanged and words crossing, and each kind of damage done behind the state's back caught
// with its label.
#include "engine/replay_check.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

// Reads a square as column letter and then row, both counted from 1: "K8" becomes row 8, column
// 11. The result is a reference into the state, so the tests write their damage straight through
// it.
Square& At(GameState& state, const std::string& square) {
  return state.board[SquareIndex(std::stoi(square.substr(1)), square[0] - 'A' + 1)];
}

class ReplayCheckTest : public ::testing::Test {
 protected:
  // Turns go into the state first and the refresh comes last, because it is the refresh that puts
  // the words on the board. BANKIER covers H8..N8, and BEEK runs down H8..H11, sharing the B.
  ReplayCheckTest() {
    InitGameState(state, MakeWordList({"bankier", "bankiers", "beek", "ja", "as", "en"}));
    Lay(0, "BANKIER", "H8", true);
    Lay(1, "BEEK", "H8", false);
    Lay(2, "bANKIERs", "H4", true);  // two blanks, the first exchanged for a B left in the bag
    StandardRefresh(state, settings);
  }

  void Lay(int turn, const std::string& word, const std::string& square, bool horizontal) {
    Turn& t = state.turns[turn];
    t.rack = "XXXXXXX";
    t.word = word;
    t.column = square[0] - 'A' + 1;
    t.row = std::stoi(square.substr(1));
    t.horizontal = horizontal;
  }

  GameState state;
  Settings settings;
};

TEST_F(ReplayCheckTest, WhatTheReplayLeavesIsConsistent) {
  // These two squares, the first and last letter of BEEK, must hold tiles. Otherwise an empty
  // board would make the silence below meaningless.
  ASSERT_NE(At(state, "H8").letter, '?');
  ASSERT_NE(At(state, "H11").letter, '?');
  EXPECT_EQ(ReplayInconsistency(state), "");
  StandardRefresh(state, settings);
  EXPECT_EQ(ReplayInconsistency(state), "");
}

TEST_F(ReplayCheckTest, DamageBehindTheStatesBackIsCaughtWithItsLabel) {
  // K8 is the fourth letter of BANKIER and no other word covers it, so naming turn 1 there is a
  // contradiction. The grid is indexed by row and column, which makes [8][11] that same square.
  const struct {
    const char* damage;
    std::function<void(GameState&)> apply;
    std::string label;
  } cases[] = {
      {"a tile removed from the board", [](GameState& s) { At(s, "K8").letter = '?'; },
       "square K8: board and generator grid disagree on a tile"},
      {"a tile removed from the grid only", [](GameState& s) { s.generator.grid[8][11].empty = 1; },
       "square K8: board and generator grid disagree on a tile"},
      {"another letter on the board", [](GameState& s) { At(s, "K8").letter = 'Z'; },
       "square K8: board and generator grid disagree on the letter"},
      {"another value on the board", [](GameState& s) { At(s, "K8").value += 1; },
       "square K8: board and generator grid disagree on the value"},
      {"the tile given to a turn that does not lay it", [](GameState& s) { At(s, "K8").turnLaid = 1; },
       "square K8: no laid turn accounts for the tile"},
      {"the turn that laid it taken away", [](GameState& s) { s.turns[0].word.clear(); },
       "square H8: no laid turn accounts for the tile"},
      {"an empty square that names a turn", [](GameState& s) { At(s, "A1").turnLaid = 0; },
       "square A1: an empty square names a turn"},
      {"a tile put back into the bag twice", [](GameState& s) { s.bag[LetterCode('E')] = s.letterTable.counts[LetterCode('E')] + 1; },
       "bag: more E than the letter table holds"},
      {"a turn count beyond the turn array", [](GameState& s) { s.turnCount = MaxTurns + 1; },
       "turn count outside 0..50"},
  };
  for (const auto& c : cases) {
    // Each case damages a sound state and puts it back afterwards, so a label cannot come from the
    // damage of an earlier row.
    GameState kept = state;
    c.apply(state);
    EXPECT_EQ(ReplayInconsistency(state), c.label) << c.damage;
    state = kept;
  }
}

TEST_F(ReplayCheckTest, TheAssertionStopsWithTheLabel) {
  // The death test runs its statement in a child process and looks for the label in what that
  // process writes to stderr.
  At(state, "K8").letter = '?';
  EXPECT_DEATH(AssertReplayConsistent(state), "Replay check failed: square K8: board and generator grid disagree on a tile");
}

}  // namespace
}  // namespace rasterbok
