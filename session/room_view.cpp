/*
 * Derives the room display's content from the game state and finds the top score that goes with a
 * laid move. RoomContentOf scans the turns backwards to decide whether a turn is open, and the
 * rack, turn number and laid-move flag follow from that. LaidTurnTops prefers the evening's judged
 * top, then its cached analysis, and runs a new analysis only when the caller allows it.
 */
#include "session/room_view.h"

#include <algorithm>
#include <utility>

#include "engine/analysis.h"
#include "engine/answers.h"

namespace rasterbok {
namespace {

int LastTurnWithRack(const GameState& state) {
  // Capping at MaxTurns bounds the index into turns; with no turns the loop is skipped and the
  // result is -1.
  for (int t = std::min(state.turnCount, MaxTurns) - 1; t >= 0; --t) {
    if (!state.turns[static_cast<std::size_t>(t)].rack.empty()) return t;
  }
  return -1;
}

int LastLaidTurn(const GameState& state) {
  for (int t = std::min(state.turnCount, MaxTurns) - 1; t >= 0; --t) {
    if (IsTurnLaid(state.turns[static_cast<std::size_t>(t)])) return t;
  }
  return -1;
}

int TilesInBag(const Bag& bag) {
  int total = 0;
  for (const std::int32_t count : bag) total += count;
  return total;
}

}  // namespace

RoomContent RoomContentOf(const GameState& state, const RoomClock& clock) {
  RoomContent content;
  content.tilesInBag = TilesInBag(state.bag);
  content.lastLaidTurn = LastLaidTurn(state);
  const int inProgress = LastTurnWithRack(state);
  const bool turnOpen = inProgress >= 0 && !state.currentRackText.empty() &&
                        !IsTurnLaid(state.turns[static_cast<std::size_t>(inProgress)]);
  // An open turn at index 4 shows as 5; with no open and no laid turn, -1 + 1 gives 0.
  content.turnNumber = (turnOpen ? inProgress : content.lastLaidTurn) + 1;
  if (turnOpen) content.rack = state.currentRackText;
  if (clock.running) {
    content.clockSeconds = std::max(clock.seconds, 0);
  } else if (clock.ranOut || clock.stopped) {
    // The room sees that the time is over until the next turn's clock starts.
    content.clockSeconds = 0;
    // Running out takes precedence when both flags are set.
    content.clockStopped = !clock.ranOut;
  }
  content.showLaidMove = !clock.running && !turnOpen && content.lastLaidTurn >= 0;
  return content;
}

std::vector<std::string> LaidMoveLines(const Turn& turn, int top) {
  const Move move{turn.word, turn.row, ColumnLetter(turn.column), turn.horizontal, turn.score};
  std::vector<std::string> lines{MoveEntryText(move)};
  if (top >= 0 && turn.score < top) lines.push_back("Top: " + std::to_string(top));
  return lines;
}

std::optional<int> JudgedTop(const Evening& evening, int turn) {
  const EveningResults& results = evening.Results();
  if (turn < 0 || turn >= static_cast<int>(results.tops.size()) || evening.Players().empty()) return std::nullopt;
  return results.tops[static_cast<std::size_t>(turn)].top;
}

LaidTurnTop LaidTurnTops::Of(const GameState& game, const Settings& settings, const Evening& evening, int turn,
                             bool analyse) {
  if (turn < 0) return {};
  if (const std::optional<int> judged = JudgedTop(evening, turn)) return {turn, *judged};
  std::vector<Turn> turns = GameTurns(game);
  // The cached top holds only while both the turn and the full list of turns are equal, so a
  // changed earlier move leads to a new analysis, or to -1 when analyse is false.
  if (turn == turn_ && turns == turns_) return {turn, top_};
  if (!analyse) return {turn, -1};
  top_ = AnalyseTurnTop(game, settings, turn).top;
  turn_ = turn;
  turns_ = std::move(turns);
  return {turn, top_};
}

}  // namespace rasterbok
