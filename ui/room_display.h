// "Zaalscherm" (F11): a second top-level window for a projector or a second screen, readable from
// the back of the room. It shows the rack and the clock of the turn in progress in large tiles
// and digits (a red 0:00 once the time is over, with "STOP" when the clock was stopped before its
// end, until the next clock starts), the turn number and the tiles in the bag, the board as it
// stands with the last laid move marked, that move and the turn's top once it is laid, and the
// first ten of the ranking. It never shows an analysis of the turn in progress, and it never
// takes the keyboard focus from the main window. Its place is kept in "zaalscherm.txt" in the
// program folder (files/room_display_place.h); what it shows comes from session/room_view.h.
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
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
inline constexpr int RoomRankingRowsWithPhones = 5;  // under the phones' QR code
inline constexpr int RoomClockRedFrom = 30;  // the last seconds shown in red

// What the window shows (session/room_view.h), with the clock as the window's state holds it.
RoomContent RoomContentOf(const GameState& state, const UiState& ui);

// Where each part goes in a window of width × height, all of it worked out here. On the left the
// board (the right column keeps at least half the width) and under it the rack, seven large tiles
// in one row or two; once the turn's move is laid (the rack is gone then) its two lines take the
// rack's place. On the right, from the top: the turn line, the clock, and the ranking's rows
// filling the rest; while the phones' server runs, between the clock and the ranking the QR code
// of the address the phones open (its dark modules a quarter of the height at least) with the address
// and the code beside it, and the ranking then RoomRankingRowsWithPhones rows. The rack's letters and the clock's digits are at least 1/12 of the height,
// the ranking's capitals at least 1/30.
struct RoomLayout {
  QPoint boardOrigin;
  int cell = 1;
  std::vector<QRect> tiles;  // seven under the board, in one row or in two (four and three)
  int tileLetterPixels = 1;
  QRect header;
  QRect clock;
  int clockPixels = 1;
  QRect moveLines;  // two lines, under the board where the rack was
  QRect qrCode;     // empty without the phones
  QRect joinText;   // beside it: the address and the code, in two lines
  int rankingRows = RoomRankingRows;
  QRect ranking;    // rankingRows rows of rankingRowHeight
  int rankingRowHeight = 1;
  int rankingPixels = 1;  // a text too wide for its column gets a smaller font
  // The columns of the ranking's first row; each next row lies rankingRowHeight lower. A
  // ranking narrower than 16 ems of its font leaves the percentage out (an empty rectangle).
  QRect rankColumn;
  QRect nameColumn;
  QRect totalColumn;
  QRect percentageColumn;
};
RoomLayout RoomLayoutFor(int width, int height, bool withPhones = false);

// The QR code of text (error correction M): size × size modules, row by row, true for dark;
// empty when the text cannot be encoded.
std::vector<bool> QrModules(const std::string& text, int& size);

// A text in the font at the largest pixel height, up to the font's own, at which it fits the
// width; a text that does not fit even at minPixels is cut there with an ellipsis.
struct FittedText {
  QFont font;
  QString text;
};
FittedText FitText(const QFont& font, const QString& text, int width, int minPixels);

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
  // While the phones' server runs: the address a phone opens and the join code; empty: off.
  void ShowPhones(const QString& joinAddress, const QString& code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ShowAtPlace(const RoomDisplayPlace& place);
  void KeepPlace();
  void PaintClock(QPainter& painter, const RoomLayout& layout, int seconds, bool stopped);
  void PaintRanking(QPainter& painter, const RoomLayout& layout);
  void PaintPhones(QPainter& painter, const RoomLayout& layout);

  const GameState& state_;
  const Settings& settings_;
  const UiState& ui_;
  const Evening& evening_;
  FontCache fonts_;
  bool shownOnce_ = false;
  LaidTurnTop laidTop_;
  QString joinAddress_;
  QString joinCode_;
};

}  // namespace rasterbok
