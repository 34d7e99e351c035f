// "Klassement" (F12): the ranking of the evening in a window of its own beside the main window,
// for a second screen or a projector. It is filled again after every answer and every change of
// the game.
#pragma once

#include <QWidget>

#include <QString>
#include <QStringList>

#include <vector>

#include "session/evening.h"

class QTableWidget;

namespace rasterbok {

// The rows the window shows: rank, name, total, difference, percentage, tops.
std::vector<QStringList> RankingRows(const Evening& evening);

class RankingWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit RankingWindow(QWidget* owner);

  void Refill(const Evening& evening);
  QTableWidget* Table() const { return table_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTableWidget* table_ = nullptr;
};

}  // namespace rasterbok
