// "Zaalscherm" (F11): a second top-level window for a projector or a second screen, readable from
// the back of the room. It shows the rack and the clock of the turn in progress in large tiles
// and digits, the turn number and the tiles in the bag, the board as it stands with the last
// laid move marked, that move and the turn's top once it is laid, and the first ten of the
// ranking. It never shows an analysis of the turn in progress, and it never takes the keyboard
// focus from the main window. Its place is kept in "zaalscherm.txt" in the program folder.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "session/evening.h"
#include "ui/font_spec.h"
#include "ui/ui_state.h"

class QPainter;

namespace rasterbok {

inline constexpr char RoomDisplayFileName[] = "zaalscherm.txt";
inline constexpr int RoomRankingRows = 10;
inline constexpr int RoomClockRedFrom = 30;  // the last seconds shown in red

// Where the window stands: "x y w h screen fullscreen" on one line.
struct RoomDisplayPlace {
  int x = 100;
  int y = 100;
  int width = 1024;
  int height = 768;
  int screen = 1;  // the second screen when there is one
  bool fullScreen = false;
  friend bool operator==(const RoomDisplayPlace&, const RoomDisplayPlace&) = default;
};

// The place of the file's first line; anything else than six integers with a size of 1..100000
// and a full-screen flag of 0 or 1 gives the defaults.
RoomDisplayPlace ParseRoomDisplayPlace(std::string_view content);
std::string FormatRoomDisplayPlace(const RoomDisplayPlace& place);
RoomDisplayPlace ReadRoomDisplayPlace(const std::filesystem::path& programFolder);
// False when the file could not be written (the place is then forgotten, nothing else happens).
bool WriteRoomDisplayPlace(const std::filesystem::path& programFolder, const RoomDisplayPlace& place);

// What the window shows, from the game and the clock alone.
struct RoomContent {
  std::string rack;                 // the tiles of the turn in progress; empty when none
  std::optional<int> clockSeconds;  // while the clock runs, and 0 once it ran out
  int turnNumber = 0;               // 1-based: the turn in progress, else the last laid; 0 none
  int tilesInBag = 0;
  int lastLaidTurn = -1;            // its squares are marked; -1 none
  bool showLaidMove = false;        // the clock stopped and the turn's move is laid
};
RoomContent RoomContentOf(const GameState& state, const UiState& ui);

// The lines under the clock once the move is laid: the move with its square and score as the
// best-move list writes it ("WOORD H8h 24"), and "Top: N" when the move did not reach the
// turn's top (top < 0: not known).
std::vector<std::string> LaidMoveLines(const Turn& turn, int top);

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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ShowAtPlace(const RoomDisplayPlace& place);
  void KeepPlace();
  int TopOfTurn(int turn);
  void PaintRanking(QPainter& painter, const RoomLayout& layout);

  const GameState& state_;
  const Settings& settings_;
  const UiState& ui_;
  const Evening& evening_;
  FontCache fonts_;
  bool shownOnce_ = false;
  // The top of the last laid turn, analysed once per position.
  std::vector<Turn> topTurns_;
  int topTurn_ = -1;
  int top_ = -1;
};

}  // namespace rasterbok
