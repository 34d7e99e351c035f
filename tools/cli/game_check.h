// What analyse tells about a game typed by hand beyond what the loader says (a file without a
// turn, the turns whose line it could not read whole): the tool looks at the file and at the
// loaded turns once more and names what went wrong.
#pragma once

#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"

namespace rasterbok::cli {

// The turns the loader filled: the leading turns whose rack holds seven characters.
int TurnsRead(const GameState& state);

// A line of the board picture that the game file ends with: at most 15 squares of three
// characters, each "   ", " X " or "(X)" (blanks at the end may be missing).
bool IsBoardPictureLine(const std::string& line);

// "Beurt N: regel niet gelezen" for the line that ended the reading (N the turn it would have
// given) when it or a later line holds text other than the board picture; empty otherwise (the
// game filled every turn, or only empty lines and the board follow).
std::string StoppedLineReport(const std::vector<std::string>& lines, int turnsRead, int turnCount);

// "Beurt N: " and the message of the turn entry's checks (word-list lookups on) for every turn
// with a word that they refuse. Each turn is checked on the board of the turns before it; a
// refused turn whose tiles still fit stays on that board, one that does not fit is left off, so
// that no later turn is reported only because of an earlier one.
std::vector<std::string> RefusedTurns(const GameState& state, const Settings& settings);

}  // namespace rasterbok::cli
