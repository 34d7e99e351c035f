// The automatic game: from the turn in progress to the end of the game, every turn gets the
// optimised draw's rack and the best move of that rack is laid.
#pragma once

#include "engine/game_state.h"
#include "engine/optimised_draw.h"
#include "engine/settings.h"

namespace rasterbok {

// Plays from the current turn on, storing rack, word, position and direction of every turn it
// plays (a rack already drawn for the current turn is replaced). The analysis keeps one move
// only while it runs (topMoveCapacity 1) and 80 again afterwards. Ends when the last turn has
// been played, when no rack can be kept any more (that turn is left with an empty rack), or when
// the kept rack yields no move once stored (the turn keeps it, with no word); in that last case,
// past the first turn, callbacks.writeNoMoveDiagnostics gets the turn, the rack in drawn order
// and the next page number of diagnosticPageCounter. Asks callbacks.moveLaid to repaint after
// every move laid and, when callbacks.stopRequested says so, ends after the turn it is playing.
// loopSearch picks how the draws' loops find a rack's best move (the same game either way).
void PlayAutomaticGame(GameState& state, const Settings& settings, LoopSearch loopSearch = LoopSearch::Bounded);

}  // namespace rasterbok
