/*
 * Keeps the prepared game and one counter, dealt_, which only DealNext moves on. DealtTurn
 * measures every request against that counter, and both forms of CheckMove go through it.
 */
#include "session/prepared_play.h"

#include <algorithm>

namespace rasterbok {

// game_ is declared before dealt_ and so is filled first, which lets the clamp read its size: 12
// dealt of 10 turns becomes 10.
PreparedPlay::PreparedPlay(PreparedGame game, int dealt)
    : game_(std::move(game)), dealt_(std::clamp(dealt, 0, static_cast<int>(game_.turns.size()))) {}

std::optional<std::string> PreparedPlay::DealNext() {
  if (AllDealt()) return std::nullopt;
  return game_.turns[static_cast<std::size_t>(dealt_++)].rack;
}

std::optional<Turn> PreparedPlay::DealtTurn(int turn) const {
  if (turn < 0 || turn >= dealt_) return std::nullopt;
  return game_.turns[static_cast<std::size_t>(turn)];
}

std::string PreparedPlay::CheckMove(int turn, std::string_view word, int row, int column, bool horizontal) const {
  // An undealt turn gets the same message as a wrong move.
  const std::optional<Turn> prepared = DealtTurn(turn);
  if (!prepared || !IsTurnLaid(*prepared) || prepared->word != word || prepared->row != row ||
      prepared->column != column || prepared->horizontal != horizontal) {
    return NotThePreparedMoveMessage;
  }
  return {};
}

std::string PreparedPlay::CheckMove(int turn, const Move& move) const {
  return CheckMove(turn, move.word, move.row, ColumnNumber(move.column), move.horizontal);
}

bool PreparedPlay::SameWordList(std::string_view wordListSha256) const { return wordListSha256 == game_.wordListSha256; }

}  // namespace rasterbok
