// Where the main window's controls go and how big a board square is, as pure functions of the
// client size and the settings. The window applies them; tests check them without a window.
#pragma once

#include <array>
#include <cstdint>

namespace rasterbok {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Command ids of the main window: the six buttons and the keys of the accelerator table.
enum Command : int {
  CommandSave = 0,            // "&Bewaren"
  CommandOpen = 1,            // "&Inladen"
  CommandAuto = 2,            // "&Auto"
  CommandClock = 3,           // "&Klok (F3)"
  CommandNew = 4,             // "&Nieuw"
  CommandDraw = 5,            // "&Trek (F5)"
  CommandSettings = 10,       // F2
  CommandWordCheck = 11,      // F7
  CommandClockKey = 12,       // F3
  CommandFirstBestMove = 13,  // F4
  CommandTurnEntry = 14,      // F10
  CommandPrintHelp = 17,      // F9 in the help window
  CommandEnterNextTurn = 16,  // Ctrl+F5
  CommandHelp = 18,           // F1
  CommandPlayers = 20,        // F6: "Spelers"
  CommandAnswers = 21,        // F8: "Antwoorden"
  CommandRanking = 22,        // F12: "Klassement"
  CommandRoomDisplay = 23,    // F11: "Zaalscherm"
  CommandRoomFullScreen = 24, // Shift+F11
  CommandPhones = 25,         // Ctrl+F8: "Telefoons"
};

struct ButtonSpec {
  const char* caption;
  int command;
  char mnemonic;
};

// The six push buttons in creation order.
inline constexpr std::array<ButtonSpec, 6> ButtonTable{{
    {"&Bewaren", CommandSave, 'b'},
    {"&Inladen", CommandOpen, 'i'},
    {"&Auto", CommandAuto, 'a'},
    {"&Klok (F3)", CommandClock, 'k'},
    {"&Nieuw", CommandNew, 'n'},
    {"&Trek (F5)", CommandDraw, 't'},
}};

// Integer arithmetic of the layout; divisions truncate toward zero.
struct MainLayout {
  int squareHeight = 0;   // R, the height of a square and of the button row
  int squareWidth = 0;    // K
  int boardWidth = 0;     // B = 16 K, the board with its row-number column
  int buttonWidth = 0;    // BW
  int buttonPitch = 0;    // S
  int topMargin = 0;
  int buttonTop = 0;      // Y
  std::array<PixelRect, 6> buttons{};  // indexed by command id 0..5
  PixelRect bestMoveList;              // its height is that of the dropped-down list
  PixelRect totalField;
  PixelRect bagLine;
  int turnListX = 0;
  int turnListY = 0;
  int turnListWidth = 0;
};

// borderWidth is the system's window border width (1 pixel).
MainLayout ComputeMainLayout(int clientWidth, int clientHeight, int bagLineHeight, bool clockRunning,
                             int borderWidth = 1);

// The size of a board square as the painting computes it from the client area (right, bottom).
struct CellSize {
  int width = 0;
  int height = 0;
};
CellSize BoardCellSize(int clientRight, int clientBottom, int bagLineHeight);

// Pixel width of a turn-list column: a positive share s gives trunc(W × 0.34 × s / 107.0),
// anything else -s pixels.
int TurnListColumnWidth(int clientWidth, std::int32_t share);

// Height of the turn list: the height all rows need, unless that is more than R × 13.1, when
// it is ((H - L - R) × 13) / 16.
int TurnListHeight(int neededHeight, int clientHeight, int bagLineHeight, int squareHeight);

}  // namespace rasterbok
