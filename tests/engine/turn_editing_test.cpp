// The edits of the game's turns apart from the window: where a best move goes, how a move is laid
// into a turn, and what Delete does to which row.
#include "engine/turn_editing.h"

#include <gtest/gtest.h>

#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

TEST(TurnEditing, TheTurnABestMoveGoesInto) {
  GameState state;
  InitGameState(state, MakeWordList({"aap"}));
  EXPECT_EQ(BestMoveTargetTurn(state), -1);  // nothing drawn, no analysis yet
  state.turns[0] = {"AAPKESS", "KAAS", 8, 8, -1, true};
  state.turns[1].rack = "AAPKESS";
  EXPECT_EQ(BestMoveTargetTurn(state), 1);
  state.turns[1].word = "AAP";
  EXPECT_EQ(BestMoveTargetTurn(state), 1);  // the turn before the first undrawn one
  state.currentTurn = 4;
  EXPECT_EQ(BestMoveTargetTurn(state), 4);
}

TEST(TurnEditing, ALaidMoveTakesTheColumnNumberAndKeepsRackAndScore) {
  Turn turn{"AAPKESS", "AAP", 3, 4, 17, true};
  LayMoveIntoTurn(turn, Move{"KAAS", 8, 'O', false, 40});
  EXPECT_EQ(turn, (Turn{"AAPKESS", "KAAS", 8, 15, 17, false}));
}

TEST(TurnEditing, WhatDeleteDoesToEachRow) {
  GameState state;
  InitGameState(state, MakeWordList({"aap"}));
  state.turns[0] = {"AAPKESS", "KAAS", 8, 8, -1, true};
  state.turns[2].rack = "AEKPSSA";  // row 1 stays empty
  EXPECT_EQ(LastUsedRow(state), 2);
  EXPECT_EQ(ClassifyDelete(state, -1), DeleteKind::Nothing);
  EXPECT_EQ(ClassifyDelete(state, 0), DeleteKind::AskFirst);
  EXPECT_EQ(ClassifyDelete(state, 1), DeleteKind::WithoutAsking);
  EXPECT_EQ(ClassifyDelete(state, 2), DeleteKind::WithoutAsking);
  EXPECT_EQ(ClassifyDelete(state, 3), DeleteKind::Nothing);
  EXPECT_EQ(ClassifyDelete(state, state.turnCount), DeleteKind::Nothing);

  RemoveTurn(state, 1);
  EXPECT_EQ(state.turns[1].rack, "AEKPSSA");
  EXPECT_EQ(state.turns[2], Turn{});
  InsertNewTurn(state, 0);
  EXPECT_EQ(state.turns[0], Turn{});
  EXPECT_EQ(state.turns[1].word, "KAAS");
  EXPECT_EQ(state.turns[2].rack, "AEKPSSA");
}

}  // namespace
}  // namespace rasterbok
