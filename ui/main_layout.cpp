/*
 * Computes whole-pixel positions for the controls from one client size, keeping no state between
 * calls. The height left by the bag line is cut into 17 rows, 16 for the board and one for the
 * buttons; about two thirds of the width goes to 16 board columns and the rest to the turn list.
 * BoardCellSize repeats the square formulas of ComputeMainLayout, so both must change together.
 */
#include "ui/main_layout.h"

namespace rasterbok {

MainLayout ComputeMainLayout(int clientWidth, int clientHeight, int bagLineHeight, bool clockRunning,
                             int borderWidth) {
  const int W = clientWidth;
  const int H = clientHeight;
  const int L = bagLineHeight;
  MainLayout layout;
  const int R = static_cast<int>((H - L - 3) / 17.0);
  const int K = static_cast<int>((W * 0.66 - 1.0) * 0.0625);
  const int B = 16 * K;
  const int BW = B / 6;
  layout.squareHeight = R;
  layout.squareWidth = K;
  layout.boardWidth = B;
  layout.buttonWidth = BW;
  // A quarter of the leftover height: H = 700 and L = 20 give R = 39, leaving 17 pixels, so the
  // margin is 4 and Y is 628.
  layout.topMargin = (H - 17 * R - L) / 4;
  const int Y = 16 * R + layout.topMargin;
  const int S = static_cast<int>(1.01 * BW);
  layout.buttonTop = Y;
  layout.buttonPitch = S;

  layout.buttons[CommandOpen] = {0, Y, BW, R};
  layout.buttons[CommandNew] = {S, Y, BW, R};
  layout.buttons[CommandSave] = {2 * S, Y, BW, R};
  layout.buttons[CommandAuto] = {3 * S, Y, BW, R};
  layout.buttons[CommandDraw] = {4 * S, Y, BW, R};
  if (clockRunning) {
    layout.buttons[CommandClock] = {static_cast<int>(12.5 * K), Y, static_cast<int>(2 * borderWidth + 3.5 * K), R};
  } else {
    // Ends the clock button at the right edge of the board.
    layout.buttons[CommandClock] = {5 * S, Y, 2 * (borderWidth + 8 * K) - 5 * S, R};
  }

  const int CW = (2 * W) / 9;
  layout.bestMoveList = {B + 5, Y, CW, 10 * R};
  layout.totalField = {B + 5 + static_cast<int>(1.01 * CW), Y, W / 9, R};
  layout.bagLine = {0, Y + R + (4 * layout.topMargin) / 3, W, L};
  layout.turnListX = B + 2;
  layout.turnListY = 0;
  layout.turnListWidth = W - B - 2;
  return layout;
}

CellSize BoardCellSize(int clientRight, int clientBottom, int bagLineHeight) {
  return {static_cast<int>((clientRight * 0.66 - 1.0) * 0.0625), (clientBottom - bagLineHeight - 3) / 17};
}

int TurnListColumnWidth(int clientWidth, std::int32_t share) {
  if (share > 0) return static_cast<int>(clientWidth * 0.34 * share / 107.0);
  // Widened first, because negating the smallest 32-bit value would overflow.
  return static_cast<int>(-static_cast<std::int64_t>(share));
}

int TurnListHeight(int neededHeight, int clientHeight, int bagLineHeight, int squareHeight) {
  // With H = 700, L = 20 and squares of 39, a needed height of 511 exceeds 510.9 and gives 520.
  if (neededHeight > squareHeight * 13.1) return ((clientHeight - bagLineHeight - squareHeight) * 13) / 16;
  return neededHeight;
}

}  // namespace rasterbok
