#include "engine/autoplay.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/drawing.h"
#include "engine/optimised_draw.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

// Counts the laid turns from the first one up to the first gap, so the result is also the index of
// the turn to be played next.
int LaidTurns(const GameState& state) {
  int laid = 0;
  while (laid < state.turnCount && IsTurnLaid(state.turns[laid])) ++laid;
  return laid;
}

// Every square of a laid turn's word holds a tile.
bool WordOnBoard(const GameState& state, const Turn& turn) {
  // Rows and columns count from 1, and the word runs right or down from its first square. A '?' on
  // the board marks a square without a tile.
  for (int i = 0; i < static_cast<int>(turn.word.size()); ++i) {
    const int row = turn.horizontal ? turn.row : turn.row + i;
    const int column = turn.horizontal ? turn.column + i : turn.column;
    if (state.board[SquareIndex(row, column)].letter == '?') return false;
  }
  return true;
}

GameState FreshDutchGame(const Settings& settings, std::uint32_t seed) {
  GameState state;
  InitGameState(state, DutchWordList());
  StandardRefresh(state, settings);
  // Seeded last, so that nothing the set-up does can shift the random numbers the game itself
  // starts with.
  state.random.Seed(seed);
  return state;
}

TEST(PlayAutomaticGame, FromAFreshGameEveryMoveShowsAsItIsLaid) {
  Settings settings;
  settings.optimisationLoops = 3;
  GameState state = FreshDutchGame(settings, 1234);
  int repaints = 0;
  state.callbacks.moveLaid = [&] {
    ++repaints;
    // During play only the best move is kept and the lists per square stay empty; the full
    // capacity is back once the game returns.
    EXPECT_EQ(state.topMoveCapacity, 1);
    for (const auto& list : state.squareMoves) EXPECT_TRUE(list.empty());
    const int laid = LaidTurns(state);
    // Equal counts show that the callback runs once per move and after the word is in the turn
    // list. ASSERT_EQ leaves just this lambda, but it does keep the index laid - 1 below from
    // being used when no turn is laid.
    ASSERT_EQ(laid, repaints);
    EXPECT_TRUE(WordOnBoard(state, state.turns[laid - 1]));
  };
  PlayAutomaticGame(state, settings);

  EXPECT_EQ(state.topMoveCapacity, MaxTopMoveCapacity);
  const int laid = LaidTurns(state);
  EXPECT_EQ(repaints, laid);
  EXPECT_GE(laid, 15);
  // The game ends at its last turn or where the bag gave no rack with a move.
  if (laid < state.turnCount) {
    EXPECT_EQ(state.turns[laid].rack, "");
  }
  int total = 0;
  for (int t = 0; t < laid; ++t) {
    EXPECT_EQ(state.turns[t].rack.size(), 7u) << t;
    EXPECT_GT(state.turns[t].score, 0) << t;
    total += state.turns[t].score;
  }
  EXPECT_EQ(state.totalScore, total);
}

// What the game shows of the analysis of the turn just laid.
struct AfterMove {
  BestMoveList bestMoves;
  bool zevenzetFound = false;
  int currentTurn = 0;
  friend bool operator==(const AfterMove&, const AfterMove&) = default;
};

AfterMove AfterMoveOf(const GameState& state) { return {state.bestMoves, state.zevenzetFound, state.currentTurn}; }

// The game read plainly: every turn the draw, then a full analysis of the kept rack, its best
// move laid and the turns replayed.
void PlayPlainly(GameState& state, const Settings& settings, std::vector<AfterMove>& afterMoves) {
  state.topMoveCapacity = 1;
  state.bestMoves.clear();
  int turn = AnalyseTurns(state, settings);
  while (turn < state.turnCount) {
    // Stop requests are ignored here, so the yardstick depends on the seed and settings alone.
    const RackChoice choice = ChooseRack(state, settings, turn, {.honourStopRequests = false});
    state.turns[turn].rack = SortRackForDisplay(choice.rack, settings);
    state.bestMoves.clear();
    AnalyseTurns(state, settings);
    if (state.bestMoves.empty()) break;
    // A reference into bestMoves: its fields are copied into the turn before the next analysis can
    // change that list.
    const Move& best = state.bestMoves.front();
    Turn& laid = state.turns[turn];
    laid.word = best.word;
    laid.row = best.row;
    // A move holds its column as a character code, a turn as a number from 1: 'H' is 72, which
    // gives 8.
    laid.column = best.column - 64;
    laid.horizontal = best.horizontal;
    turn = AnalyseTurns(state, settings);
    afterMoves.push_back(AfterMoveOf(state));
  }
  state.topMoveCapacity = MaxTopMoveCapacity;
}

TEST(PlayAutomaticGame, SameGameOnOneThreadAndOnManyAsPlayedPlainly) {
  for (const std::uint32_t seed : {777u, 2024u}) {
    Settings settings;
    // Seed 777 gives 6 loops with blanks limited, seed 2024 gives 7 loops without that limit, so
    // both draw settings are compared.
    settings.optimisationLoops = 6 + static_cast<int>(seed % 7);
    settings.limitBlanks = seed == 777u;
    settings.threadCount = 1;
    GameState games[3];
    std::vector<AfterMove> afterMoves[3];
    games[0] = FreshDutchGame(settings, seed);
    games[0].turnCount = 11;
    PlayPlainly(games[0], settings, afterMoves[0]);
    for (int i = 1; i < 3; ++i) {
      settings.threadCount = i == 1 ? 1 : 4;
      games[i] = FreshDutchGame(settings, seed);
      games[i].turnCount = 11;
      GameState& game = games[i];
      // Takes the same snapshot after each move as PlayPlainly does, so the two records can be
      // compared move by move and not just at the end.
      game.callbacks.moveLaid = [&game, &record = afterMoves[i]] { record.push_back(AfterMoveOf(game)); };
      PlayAutomaticGame(game, settings);
    }
    // Makes sure the comparison of zevenzetFound means something: if it stayed false in the whole
    // game, a version that never set it would pass too.
    EXPECT_TRUE(std::any_of(afterMoves[0].begin(), afterMoves[0].end(), [](const AfterMove& a) { return a.zevenzetFound; }))
        << "seed " << seed << ": no turn laid seven tiles";
    for (int i = 1; i < 3; ++i) {
      const std::string label = "seed " + std::to_string(seed) + (i == 1 ? ", one thread" : ", four threads");
      EXPECT_EQ(games[0].turns, games[i].turns) << label;
      // An equal generator state shows that threads neither use extra random numbers nor skip any,
      // even where the chosen racks would agree.
      EXPECT_EQ(games[0].random.x, games[i].random.x) << label;
      EXPECT_EQ(games[0].totalScore, games[i].totalScore) << label;
      EXPECT_EQ(games[0].bag, games[i].bag) << label;
      EXPECT_EQ(games[0].bestMoves, games[i].bestMoves) << label;
      EXPECT_EQ(games[0].squareMoves, games[i].squareMoves) << label;
      EXPECT_EQ(games[0].zevenzetFound, games[i].zevenzetFound) << label;
      EXPECT_EQ(games[0].currentTurn, games[i].currentTurn) << label;
      EXPECT_TRUE(afterMoves[0] == afterMoves[i]) << label;
    }
  }
}

TEST(PlayAutomaticGame, FromTurnFiveKeepsThePlayedTurnsAndReplacesTheDrawnRack) {
  Settings settings;
  GameState state = FreshDutchGame(settings, 99);
  int laid = 0;
  state.callbacks.moveLaid = [&] { ++laid; };
  // Turns count from 0, so with five laid the next one is turns[5], whose rack must still be
  // empty.
  state.callbacks.stopRequested = [&] { return laid == 5; };
  PlayAutomaticGame(state, settings);
  ASSERT_EQ(LaidTurns(state), 5);
  EXPECT_EQ(state.turns[5].rack, "") << "a stop ends after the turn in progress";

  const std::vector<Turn> played(state.turns.begin(), state.turns.begin() + 5);
  state.turns[5].rack = "QQQQQQQ";
  // The counter still stands at 5, so the old callback would go on asking for a stop in the second
  // run.
  state.callbacks.stopRequested = nullptr;
  PlayAutomaticGame(state, settings);
  EXPECT_EQ(std::vector<Turn>(state.turns.begin(), state.turns.begin() + 5), played);
  EXPECT_GT(LaidTurns(state), 5);
  EXPECT_NE(state.turns[5].rack, "QQQQQQQ");
}

TEST(PlayAutomaticGame, ZeroLoopsEndsAtOnce) {
  Settings settings;
  settings.optimisationLoops = 0;
  GameState state = FreshDutchGame(settings, 5);
  PlayAutomaticGame(state, settings);
  EXPECT_EQ(LaidTurns(state), 0);
  EXPECT_EQ(state.turns[0].rack, "");
  // The generator still holds its seed, so not one number was drawn.
  EXPECT_EQ(state.random.x, 5u);
  EXPECT_EQ(state.topMoveCapacity, MaxTopMoveCapacity);
}

// Five turns laid by hand (the replay does not check them) on a small word list of short words,
// every letter worth nothing; one blank in the set. blankValue is what a laid blank scores.
GameState FiveTurnsWithWorthlessLetters(const Settings& settings, int blankValue) {
  GameState state;
  InitGameState(state, MakeWordList({"kaas", "aas", "as", "ka", "sla", "las", "al", "la", "ster", "kat", "tak",
                                     "at", "ta", "en", "ne", "een", "net", "tent", "rat", "ster", "des", "er"}));
  // Zeroes every value first; index 0 is the blank, which then becomes the only tile that can
  // score.
  state.letterTable.values = {};
  state.letterTable.values[0] = blankValue;
  state.letterTable.counts[0] = 1;
  // KAAS covers columns 8 to 11 of row 8, and STER runs down from its S at column 11. TAK, LAS and
  // EEN touch nothing. None of the five racks holds the blank, so it is still there to be drawn
  // for turns[5].
  state.turns[0] = Turn{"KAASNET", "KAAS", 8, 8, -1, true};
  state.turns[1] = Turn{"STERLAK", "STER", 8, 11, -1, false};
  state.turns[2] = Turn{"TAKEENR", "TAK", 3, 3, -1, true};
  state.turns[3] = Turn{"LASTEND", "LAS", 10, 2, -1, false};
  state.turns[4] = Turn{"EENKATS", "EEN", 14, 5, -1, true};
  StandardRefresh(state, settings);
  state.random.Seed(31);
  return state;
}

// What the automatic game hands its diagnostics writer.
struct NoMoveReport {
  int turn = 0;
  std::string rack;
  int page = 0;
};

struct NoMoveReports {
  std::vector<NoMoveReport> reports;
  void Attach(GameState& state) {
    state.callbacks.writeNoMoveDiagnostics = [this](const GameState& game, int turn, const std::string& rack, int page) {
      EXPECT_EQ(game.topMoveCapacity, 1);
      reports.push_back({turn, rack, page});
    };
  }
};

// Together with worthless letters these settings lead to a kept rack without a move: a rack is
// chosen because its blank scores, and loses that score when the blank is replaced.
Settings DiagnosticSettings() {
  Settings settings;
  settings.blankInEveryDraw = true;  // every rack holds the blank, the only tile worth anything
  settings.limitBlanks = true;       // ... until the blank becomes a real letter worth nothing
  settings.alphabeticDraw = true;
  return settings;
}

TEST(PlayAutomaticGame, KeptRackWithoutAMoveLeavesTheDiagnostics) {
  const Settings settings = DiagnosticSettings();
  GameState state = FiveTurnsWithWorthlessLetters(settings, 3);
  NoMoveReports diagnostics;
  diagnostics.Attach(state);

  PlayAutomaticGame(state, settings);
  const std::string firstRack = state.turns[5].rack;
  EXPECT_EQ(firstRack.size(), 7u);
  EXPECT_EQ(firstRack.find('*'), std::string::npos) << "the blank was changed into a letter";
  EXPECT_EQ(state.turns[5].word, "");
  EXPECT_EQ(state.topMoveCapacity, MaxTopMoveCapacity);
  ASSERT_EQ(diagnostics.reports.size(), 1u);
  EXPECT_EQ(diagnostics.reports[0].turn, 5);
  EXPECT_EQ(diagnostics.reports[0].page, 1);
  // The report holds the rack in drawn order, the turn its display order.
  ASSERT_EQ(diagnostics.reports[0].rack.size(), 7u);
  EXPECT_EQ(SortRackForDisplay(diagnostics.reports[0].rack, settings), firstRack);

  // The same turn again: a second report and the next page number.
  PlayAutomaticGame(state, settings);
  ASSERT_EQ(diagnostics.reports.size(), 2u);
  EXPECT_EQ(diagnostics.reports[1].turn, 5);
  EXPECT_EQ(diagnostics.reports[1].page, 2);
  EXPECT_EQ(state.diagnosticPageCounter, 2);

  // Without a writer the page numbers go on all the same.
  state.callbacks.writeNoMoveDiagnostics = nullptr;
  PlayAutomaticGame(state, settings);
  EXPECT_EQ(state.diagnosticPageCounter, 3);
  EXPECT_EQ(state.turns[5].rack.size(), 7u);
}

TEST(PlayAutomaticGame, NoDiagnosticsWhenNoRackHasAMoveOrOnTheFirstTurn) {
  const Settings settings = DiagnosticSettings();

  // Nothing scores: every rack drawn at turn 5 has no move, so none is kept.
  GameState state = FiveTurnsWithWorthlessLetters(settings, 0);
  NoMoveReports diagnostics;
  diagnostics.Attach(state);
  PlayAutomaticGame(state, settings);
  EXPECT_EQ(state.turns[5].rack, "");
  EXPECT_EQ(state.turns[5].word, "");

  // The first turn: the kept rack loses its move when its blank is changed, and the game stops
  // without a word.
  state = FiveTurnsWithWorthlessLetters(settings, 3);
  for (int t = 0; t < 5; ++t) ResetTurn(state.turns[t]);
  diagnostics.Attach(state);
  PlayAutomaticGame(state, settings);
  EXPECT_EQ(state.turns[0].rack.size(), 7u);
  EXPECT_EQ(state.turns[0].word, "");

  EXPECT_TRUE(diagnostics.reports.empty());
  EXPECT_EQ(state.diagnosticPageCounter, 0);
}

}  // namespace
}  // namespace rasterbok
