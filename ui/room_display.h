// "Zaalscherm" (F11): a second top-level window for a projector or a second screen, readable from
// the back of the room. It shows the rack and the clock of the turn in progress in large tiles
// and digits, the turn number and the tiles in the bag, the board as it stands with the last
// laid move marked, that move and the turn's top once it is laid, and the first ten of the
// ranking. It never shows an analysis of the turn in progress, and it never takes the keyboard
// focus from the main window. Its place is kept in "zaalscherm.txt" in the program folder
// (files/room_display_place.h); what it shows comes from session/room_view.h.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/room_display_place.h"
#include "session/evening.h"
#include "session/room_view.h"
#include "ui/font_spec.h"
#include "ui/ui_state.h"

class QPainter;

namespace rasterbok {

inline constexpr int RoomRankingRows = 10;
inline constexpr int RoomClockRedFrom = 30;  // the last seconds shown in red

// What the window shows (session/room_view.h), with the clock as the window's state holds it.
RoomContent RoomContentOf(const GameState& state, const UiState& ui);

// Where each part goes in a window of width × height: the board on the left (at most half the
// width), on the right the turn line, the rack's two rows of tiles, the clock, the laid move's
// two lines and the ranking's ten rows. The rack's letters and the clock's digits are at least
// 1/12 of the height.
struct RoomLayout {
  QPoint boardOrigin;
  int cell = 1;
  QRect header;
  std::vector<QRect> tiles;  // seven, four in the first row and three under them
  int tileLetterPixels = 1;
  QRect clock;
  int clockPixels = 1;
  QRect moveLines;  // two lines
  QRect ranking;    // RoomRankingRows rows of rankingRowHeight
  int rankingRowHeight = 1;
};
RoomLayout RoomLayoutFor(int width, int height);

class RoomDisplay final : public QWidget {
  Q_OBJECT

 public:
  RoomDisplay(const GameState& state, const Settings& settings, const UiState& ui, const Evening& evening,
              QWidget* owner);
  ~RoomDisplay() override;

  // F11: shows it at its kept place, or hides it and keeps the place.
  void Toggle();
  // Shift+F11 and a double click.
  void ToggleFullScreen();
  // The kept place from the window as it stands now.
  RoomDisplayPlace Place() const;
  // The game, the clock or the evening changed: painted again at once.
  void Follow();
  // The top shown under the laid move of that turn; the window works it out, never the painting.
  void ShowLaidTop(const LaidTurnTop& top);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ShowAtPlace(const RoomDisplayPlace& place);
  void KeepPlace();
  void PaintRanking(QPainter& painter, const RoomLayout& layout);

  const GameState& state_;
  const Settings& settings_;
  const UiState& ui_;
  const Evening& evening_;
  FontCache fonts_;
  bool shownOnce_ = false;
  LaidTurnTop laidTop_;
};

}  // namespace rasterbok
