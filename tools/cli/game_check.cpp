/*
 * Goes over a loaded game a second time to name what is wrong with it. The number from TurnsRead
 * tells StoppedLineReport where reading ended, and IsBoardPictureLine keeps the board drawing from
 * being taken for an unread turn. RefusedTurns works apart from these, replaying the turns on a
 * copy of the state.
 */
#include "tools/cli/game_check.h"

#include <algorithm>
#include <string_view>

#include "engine/validation.h"

namespace rasterbok::cli {
namespace {

constexpr std::size_t SquareWidth = 3;

bool HasText(const std::string& line) { return line.find_first_not_of(" \t\r\v\f") != std::string::npos; }

bool IsPictureSquare(std::string_view square) {
  if (square == "   ") return true;
  const bool tile = square[0] == ' ' && square[2] == ' ';
  const bool blank = square[0] == '(' && square[2] == ')';
  return (tile || blank) && square[1] != ' ';
}

std::string Check(const GameState& state, const Settings& settings, int t, bool lookUpWords) {
  const Turn& turn = state.turns[static_cast<std::size_t>(t)];
  // Turns count rows and columns from 1, a placed move from 0: row 8 is passed as 7.
  return ValidateTurnEntry(state, settings, PlacedMove{turn.rack, turn.word, turn.row - 1, turn.column - 1, turn.horizontal},
                           PlacementOptions{t, lookUpWords});
}

}  // namespace

int TurnsRead(const GameState& state) {
  int t = 0;
  while (t < state.turnCount && state.turns[static_cast<std::size_t>(t)].rack.size() == RackSize) ++t;
  return t;
}

bool IsBoardPictureLine(const std::string& line) {
  // For a line of blanks npos + 1 wraps to 0, so it becomes empty and counts as picture.
  std::string squares = line.substr(0, line.find_last_not_of(' ') + 1);
  if (squares.size() > SquareWidth * BoardSize) return false;
  // Rounds up to whole squares, as IsPictureSquare reads three characters: a length of 4 becomes
  // (4 + 2) / 3 * 3 = 6.
  squares.resize((squares.size() + SquareWidth - 1) / SquareWidth * SquareWidth, ' ');
  for (std::size_t i = 0; i < squares.size(); i += SquareWidth) {
    if (!IsPictureSquare(std::string_view(squares).substr(i, SquareWidth))) return false;
  }
  return true;
}

std::string StoppedLineReport(const std::vector<std::string>& lines, int turnsRead, int turnCount) {
  if (turnsRead >= turnCount) return {};
  // Takes one line per turn: after 3 turns read the search starts at index 3, the fourth line.
  for (std::size_t i = static_cast<std::size_t>(turnsRead); i < lines.size(); ++i) {
    if (HasText(lines[i]) && !IsBoardPictureLine(lines[i])) {
      return "Beurt " + std::to_string(turnsRead + 1) + ": regel niet gelezen";
    }
  }
  return {};
}

std::vector<std::string> RefusedTurns(const GameState& state, const Settings& settings) {
  GameState scratch = state;
  scratch.callbacks = EngineCallbacks{};
  std::vector<std::string> reports;
  for (int t = 0; t < scratch.turnCount; ++t) {
    // A reference into the copy: clearing it below changes the board for later turns, not the
    // caller's game.
    Turn& turn = scratch.turns[static_cast<std::size_t>(t)];
    if (turn.word.empty()) continue;
    const std::string message = Check(scratch, settings, t, true);
    if (message.empty()) continue;
    reports.push_back("Beurt " + std::to_string(t + 1) + ": " + message);
    // Refused only by the word list: the tiles lie on the board for the turns after it.
    if (!Check(scratch, settings, t, false).empty()) {
      turn.word.clear();
      turn.rack.clear();
    }
  }
  return reports;
}

}  // namespace rasterbok::cli
