// The game the session's tests judge and show: five turns of the Dutch list, each laid.
#pragma once

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/game_file.h"
#include "tests/support/wordlists.h"

namespace rasterbok {

inline constexpr char FiveTurns[] =
    "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n";

inline void LoadFiveTurnGame(GameState& game, const Settings& settings) {
  InitGameState(game, DutchWordList());
  LoadGameText(game, settings, FiveTurns);
}

}  // namespace rasterbok
