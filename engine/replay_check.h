// The consistency check of a replayed state: what the replay of the turn list must leave, checked
// as a whole after the fact, so that a fault in the replay, or a change of the state behind its
// back, is caught where it happens instead of turning up later as a wrong score or draw.
//
// Builds with RASTERBOK_CHECK_INVARIANTS (debug and sanitizer builds) run it after every replay
// and stop with its label when it fails; other builds never call it.
#pragma once

#include <string>

#include "engine/game_state.h"

namespace rasterbok {

// What the replay leaves, checked:
// - board and generator grid hold the same tiles: the same squares, letters and values;
// - every tile is accounted for by a laid turn: turnLaid names a laid turn whose word covers the
//   square with that letter; every empty square carries turnLaid turnCount + 1;
// - the bag never holds more of a tile kind than the letter table (the replay only takes out).
// Returns the first disagreement found as a label ("square H8: ..."), or the empty text.
std::string ReplayInconsistency(const GameState& state);

// Stops the program with the label on standard error when ReplayInconsistency finds one.
void AssertReplayConsistent(const GameState& state);

// Stops the program with "Precondition failed: " and the label on standard error unless holds:
// for the preconditions of the engine's own calls (the generator's call order, the pool's Start
// after Wait), checked where RASTERBOK_CHECK_INVARIANTS is set.
void AssertPrecondition(bool holds, const char* label);

// Stops the program with "Fast path check failed: " and the disagreement on standard error unless
// it is empty: for a fast path compared with the plain path it stands for (the bounded best-move
// search with GenerateBestMoveAgain), where RASTERBOK_CHECK_INVARIANTS is set.
void AssertFastPathAgrees(const std::string& disagreement);

}  // namespace rasterbok
