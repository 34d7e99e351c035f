/*
 * Shows the turns as a read-only table whose rows are selected whole. The constructor puts an item
 * in every cell, and the text accessors and SelectRow depend on those items being there. Callers
 * pass and receive ANSI text, which is converted at the cell because Qt works in Unicode. Delete
 * and Insert leave as signals, while other keys keep the table widget's own behaviour.
 */
#include "ui/turn_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "platform/ansi_text.h"
#include "ui/main_layout.h"

namespace rasterbok {
namespace {

// The position in this array is the column index used by SetCellText and SetColumnWidths.
constexpr std::array<const char*, TurnListColumns> ColumnTitles = {"#", "Letters", "Woord", "Co", "HV", "Sco"};

}  // namespace

TurnListView::TurnListView(int rows, QWidget* parent) : QTableWidget(rows, TurnListColumns, parent) {
  setObjectName(QStringLiteral("turnList"));
  QStringList titles;
  for (const char* title : ColumnTitles) titles << QString::fromLatin1(title);
  setHorizontalHeaderLabels(titles);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  // Lifts the style's minimum width, which would otherwise keep SetColumnWidths from making a
  // column very narrow.
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // The selected row shows in the same colour whether or not the list has the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < TurnListColumns; ++column) {
      auto* item = new QTableWidgetItem(column == 0 ? QString::number(row + 1) : QString());
      // Leaves out the editable flag; the table owns the item once setItem has taken it.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      setItem(row, column, item);
    }
  }
}

void TurnListView::SetCellText(int row, int column, const std::string& ansiText) {
  // Outside the table item() returns null, so the range test must come before the call.
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  item(row, column)->setText(QString::fromStdString(AnsiToUtf8(ansiText)));
}

std::string TurnListView::CellText(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  return Utf8ToAnsi(item(row, column)->text().toStdString());
}

int TurnListView::SelectedRow() const {
  // Single selection allows at most one row here, so the first entry is the whole answer.
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TurnListView::SelectRow(int row, bool scroll) {
  if (row < 0 || row >= rowCount()) {
    clearSelection();
    return;
  }
  // Changing the current cell scrolls to it by itself while auto scroll is on. It is switched off
  // for a call with scroll false and then put back to what it was, not simply to true.
  const bool autoScrolls = hasAutoScroll();
  setAutoScroll(scroll && autoScrolls);
  setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  setAutoScroll(autoScrolls);
  if (scroll) scrollToItem(item(row, 0));
}

void TurnListView::keyPressEvent(QKeyEvent* event) {
  // The keypad's own Del and Ins keys carry KeypadModifier and count as well. With Ctrl, Shift or
  // Alt held, the key goes to the base class.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Delete) {
      Q_EMIT deletePressed();
      return;
    }
    if (event->key() == Qt::Key_Insert) {
      Q_EMIT insertPressed();
      return;
    }
  }
  QTableWidget::keyPressEvent(event);
}

void TurnListView::SetColumnWidths(const std::array<std::int32_t, TurnListColumns>& shares, int clientWidth) {
  for (int column = 0; column < TurnListColumns; ++column) {
    setColumnWidth(column, TurnListColumnWidth(clientWidth, shares[static_cast<std::size_t>(column)]));
  }
}

int TurnListView::ColumnWidth(int column) const { return columnWidth(column); }

// Header and scroll bar add to the height only while visible. For example, 10 rows of 20 pixels, a
// header of 24 and a frame of 1 give 200 + 24 + 2 = 226.
int TurnListView::NeededHeight() const {
  int rows = 0;
  for (int row = 0; row < rowCount(); ++row) rows += rowHeight(row);
  const int header = horizontalHeader()->isVisible() ? horizontalHeader()->sizeHint().height() : 0;
  const int scrollBar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
  return rows + header + scrollBar + 2 * frameWidth();
}

void TurnListView::SetListFont(const QFont& font) {
  if (this->font() == font) return;
  setFont(font);
  horizontalHeader()->setFont(font);
  // Row height follows the font: a font height of 16 gives rows of 20 pixels.
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

}  // namespace rasterbok
