/*
 * Turns the evening's ranking into rows of text and shows them in a read-only table. Refill
 * replaces the whole contents with what RankingRows returns, so nothing carries over from the
 * previous ranking. The order of the strings in a row is the column order, and the headings, the
 * stretched column and the alignment must all keep to it.
 */
#include "ui/ranking_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rasterbok {

std::vector<QStringList> RankingRows(const Evening& evening) {
  std::vector<QStringList> rows;
  for (const RankingEntry& entry : evening.Ranking()) {
    // The entry's player is an index into Players(), separate from its rank.
    rows.push_back({QString::number(entry.rank), QString::fromStdString(evening.Players()[entry.player].name),
                    QString::number(entry.total), QString::number(entry.difference),
                    QString::fromStdString(entry.Percentage()), QString::number(entry.tops)});
  }
  return rows;
}

// Qt::Window gives it a frame of its own although it has an owner, which still deletes it.
RankingWindow::RankingWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("rankingWindow"));
  setWindowTitle(QStringLiteral("Klassement"));
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, 6, this);
  table_->setObjectName(QStringLiteral("rankingTable"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Plaats"), QStringLiteral("Naam"), QStringLiteral("Totaal"),
                                     QStringLiteral("Verschil"), QStringLiteral("Procent"), QStringLiteral("Tops")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for all columns, which would otherwise undo the stretching of the name
  // column.
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(table_);
  resize(480, 560);
}

void RankingWindow::Refill(const Evening& evening) {
  const std::vector<QStringList> rows = RankingRows(evening);
  // A shorter ranking drops the surplus rows together with their items.
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int column = 0; column < 6; ++column) {
      auto* item = new QTableWidgetItem(rows[static_cast<std::size_t>(row)][column]);
      if (column != 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item and deletes the one it replaces.
      table_->setItem(row, column, item);
    }
  }
}

// Unlike QDialog, a plain QWidget does not close on Escape by itself.
void RankingWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace rasterbok
