// The best-move list beside the board and its browsing: its entries are the game's best moves,
// and each entry chosen (F4 the first, Up and Down the next ones) is laid into the same turn, so
// that the next choice replaces it.
#pragma once

#include "engine/game_state.h"
#include "engine/settings.h"
#include "ui/ui_state.h"

class QComboBox;

namespace rasterbok {

class BestMoveBrowser {
 public:
  BestMoveBrowser(GameState& state, const Settings& settings, const UiState& ui, QComboBox* list);

  // Rebuilds the entries from the game's best moves; nothing is chosen until F4 or the arrow keys.
  void Fill();
  // Chooses the first entry (none when the list is empty), gives the list the focus and lays it.
  void ChooseFirst();
  // Lays the chosen entry's move into the turn it belongs to and replays the game; the game keeps
  // the best moves of that turn. Nothing happens without a chosen entry or a turn to lay it in.
  void LayChosen();

 private:
  GameState& state_;
  const Settings& settings_;
  const UiState& ui_;
  QComboBox* list_;
};

}  // namespace rasterbok
