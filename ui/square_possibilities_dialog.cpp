/*
 * Turns a click on the board into a square, and the moves stored for that square into two lists,
 * one per direction. OpenSquarePossibilities leads the way: the position becomes a row and column,
 * these index squareMoves, and a modal dialog opens only when there are moves. The dialog merges
 * moves with the same word and direction before it fills its lists.
 */
#include "ui/square_possibilities_dialog.h"

#include <QListWidget>

#include <algorithm>

namespace rasterbok {
namespace {

// Looked up on the first call and kept; a template of this name has to exist.
const DialogTemplate& SquarePossibilitiesTemplate() {
  static const DialogTemplate* const found = FindDialogTemplate("CellPossibilities");
  return *found;
}

std::string UpperCase(std::string word) {
  for (char& c : word) {
    if (IsLowerLetter(c)) c = static_cast<char>(c - 'a' + 'A');
  }
  return word;
}

// Row or column 0..14 of a client coordinate, or -1 off the board.
int BoardIndex(int coordinate, int cellSize) {
  // Also keeps the division below from dividing by zero.
  if (cellSize <= 0) return -1;
  // With squares of 40 pixels, coordinate 85 gives cell 2 and so index 1, while 30 gives cell 0,
  // the coordinates. A coordinate of -1 becomes 65535, cell 1638, far off the board.
  const int cell = (coordinate & 0xFFFF) / cellSize;
  return cell >= 1 && cell <= BoardSize ? cell - 1 : -1;
}

}  // namespace

std::optional<BoardSquareIndex> SquareAtClick(int x, int y, int cellWidth, int cellHeight) {
  const int row = BoardIndex(y, cellHeight);
  const int column = BoardIndex(x, cellWidth);
  if (row < 0 || column < 0) return std::nullopt;
  return BoardSquareIndex{row, column};
}

std::vector<SquarePossibility> SquarePossibilityEntries(const std::vector<Move>& moves) {
  std::vector<SquarePossibility> entries;
  for (const Move& move : moves) {
    // Upper case comes before the comparison, so moves that differ only in which letter is a blank
    // merge into one entry.
    SquarePossibility candidate{UpperCase(move.word), move.horizontal, move.score};
    auto same = std::find_if(entries.begin(), entries.end(), [&candidate](const SquarePossibility& entry) {
      return entry.word == candidate.word && entry.horizontal == candidate.horizontal;
    });
    if (same == entries.end()) {
      entries.push_back(std::move(candidate));
    } else {
      // Scores 12 and 18 for the same word leave one entry with 18, at the place of the first.
      same->score = std::max(same->score, candidate.score);
    }
  }
  return entries;
}

std::string PossibilityLine(const SquarePossibility& entry) {
  return entry.word + " \t " + std::to_string(entry.score);
}

std::string PossibilitiesCaption(const BoardSquareIndex& square) {
  // Squares count from 0 but the caption from 1: row 7 shows as 8.
  return "Mogelijkheden op " + std::string(1, ColumnLetter(square.column + 1)) + " " +
         std::to_string(square.row + 1);
}

SquarePossibilitiesDialog::SquarePossibilitiesDialog(QWidget* owner, const BoardSquareIndex& square,
                                                     const std::vector<Move>& moves)
    : TemplateDialog(SquarePossibilitiesTemplate(), owner) {
  setWindowTitle(QtText(PossibilitiesCaption(square)));
  auto* horizontal = ControlAs<QListWidget>(HorizontalPossibilities);
  auto* vertical = ControlAs<QListWidget>(VerticalPossibilities);
  SetTabStops(horizontal, PossibilityTabStop);
  SetTabStops(vertical, PossibilityTabStop);
  for (const SquarePossibility& entry : SquarePossibilityEntries(moves)) {
    AddString(entry.horizontal ? horizontal : vertical, PossibilityLine(entry));
  }
  connect(this, &TemplateDialog::commandIssued, this, [this](int id, Notification) {
    if (id == IdOk || id == IdCancel) EndDialog(id);
  });
}

void OpenSquarePossibilities(QWidget* owner, QPoint position, const GameState& state, int cellWidth, int cellHeight) {
  const std::optional<BoardSquareIndex> square = SquareAtClick(position.x(), position.y(), cellWidth, cellHeight);
  if (!square) return;
  // The squares lie row by row: row 2, column 3 is element 2 * 15 + 3 = 33.
  const std::vector<Move>& moves = state.squareMoves[static_cast<std::size_t>(square->row * BoardSize + square->column)];
  if (moves.empty()) return;
  SquarePossibilitiesDialog dialog(owner, *square, moves);
  dialog.exec();
}

}  // namespace rasterbok
