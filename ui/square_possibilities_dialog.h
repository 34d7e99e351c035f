// The square possibilities (Ctrl+click on a board square): every move of the turn in progress
// whose word starts on that square, horizontal and vertical words in two sorted lists, each word
// once per direction with its best score, so that players can check their own word and score.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPoint>

#include "engine/game_state.h"
#include "ui/dialog_builder.h"

namespace rasterbok {

// The logic, without a window.

inline constexpr int HorizontalPossibilities = 1030;
inline constexpr int VerticalPossibilities = 1031;
inline constexpr int PossibilityTabStop = 60;  // dialog units: the score column

struct BoardSquareIndex {
  int row = 0;     // 0..14
  int column = 0;  // 0..14
  friend bool operator==(const BoardSquareIndex&, const BoardSquareIndex&) = default;
};

// The square under a click at client position x, y (taken as unsigned 16-bit values), with the
// board's squares cellWidth by cellHeight pixels and row and column 0 holding the coordinates.
// Nothing on the coordinates, beside the board or before the board has been painted.
std::optional<BoardSquareIndex> SquareAtClick(int x, int y, int cellWidth, int cellHeight);

struct SquarePossibility {
  std::string word;  // upper case: a blank's letter shows as the letter
  bool horizontal = true;
  int score = 0;
  friend bool operator==(const SquarePossibility&, const SquarePossibility&) = default;
};

// One entry per word and direction, in the order of the moves' first appearance, with the highest
// score of the moves that share them.
std::vector<SquarePossibility> SquarePossibilityEntries(const std::vector<Move>& moves);

// The list line of an entry: the word, a space, a tab, a space and the score.
std::string PossibilityLine(const SquarePossibility& entry);

// "Mogelijkheden op %c %d": the column letter and the row number of a square.
std::string PossibilitiesCaption(const BoardSquareIndex& square);

// The dialog.
class SquarePossibilitiesDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  SquarePossibilitiesDialog(QWidget* owner, const BoardSquareIndex& square, const std::vector<Move>& moves);
};

// Ctrl+click at a client position of the main window: opens the dialog over owner for the square
// there when the turn in progress has moves that start on it; otherwise nothing opens.
void OpenSquarePossibilities(QWidget* owner, QPoint position, const GameState& state, int cellWidth, int cellHeight);

}  // namespace rasterbok
