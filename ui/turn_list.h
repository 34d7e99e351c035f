// The turn list: a report view with one row per turn of the game and the columns "#",
// "Letters", "Woord", "Co", "HV" and "Sco", grid lines and a single full-row selection that
// stays visible without the focus. The turn analysis writes its cells.
#pragma once

#include <QTableWidget>

#include <array>
#include <string>

#include "engine/settings.h"

namespace rasterbok {

class TurnListView final : public QTableWidget {
  Q_OBJECT

 public:
  // rows rows numbered from 1 in column 0, the other cells empty.
  TurnListView(int rows, QWidget* parent = nullptr);

  // One cell, column 0..5; cells outside the list are ignored.
  void SetCellText(int row, int column, const std::string& ansiText);
  std::string CellText(int row, int column) const;

  // The selected row, -1 when none.
  int SelectedRow() const;
  // Selects and focuses row (its selection mark), or clears the selection for -1; scroll: bring
  // the row into view.
  void SelectRow(int row, bool scroll = true);

  // Column widths from the settings' shares (or fixed pixel widths) for the client width.
  void SetColumnWidths(const std::array<std::int32_t, TurnListColumns>& shares, int clientWidth);
  // Current width of a column in pixels.
  int ColumnWidth(int column) const;
  // The height all rows need with the header and the frame.
  int NeededHeight() const;

  void SetListFont(const QFont& font);

 Q_SIGNALS:
  // The Delete and Insert keys, pressed in the list.
  void deletePressed();
  void insertPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace rasterbok
