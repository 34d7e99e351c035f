/*
 * Fills a combo box with the best moves and lays the chosen one into its turn. The combo index is
 * used directly as an index into bestMoves, so the entries must keep that order.
 */
#include "ui/best_move_browser.h"

#include <QComboBox>

#include "engine/analysis.h"
#include "engine/turn_editing.h"
#include "platform/ansi_text.h"

namespace rasterbok {

BestMoveBrowser::BestMoveBrowser(GameState& state, const Settings& settings, const UiState& ui, QComboBox* list)
    : state_(state), settings_(settings), ui_(ui), list_(list) {}

void BestMoveBrowser::Fill() {
  list_->clear();
  for (const std::string& entry : BestMoveEntries(state_, ui_.bestOnly)) {
    list_->addItem(QString::fromStdString(AnsiToUtf8(entry)));
  }
  // Qt selects the first item added to an empty combo box; this undoes that.
  list_->setCurrentIndex(-1);
}

void BestMoveBrowser::ChooseFirst() {
  list_->setCurrentIndex(list_->count() > 0 ? 0 : -1);
  list_->setFocus();
  LayChosen();
}

void BestMoveBrowser::LayChosen() {
  const int turn = BestMoveTargetTurn(state_);
  if (turn < 0 || turn >= state_.turnCount || turn >= MaxTurns) return;
  const int index = list_->currentIndex();
  if (index < 0 || index >= static_cast<int>(state_.bestMoves.size())) return;
  LayMoveIntoTurn(state_.turns[static_cast<std::size_t>(turn)], state_.bestMoves[static_cast<std::size_t>(index)]);
  // The list keeps the moves of this turn, so that the next choice replaces this one.
  const int current = state_.currentTurn;
  // The replay gets its own list, and currentTurn is put back afterwards, so browsing stays on the
  // same turn.
  BestMoveList scratch;
  AnalyseTurns(state_, settings_, scratch);
  state_.currentTurn = current;
}

}  // namespace rasterbok
