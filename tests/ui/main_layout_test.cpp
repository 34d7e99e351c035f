/*
 * Checks the window's layout arithmetic on plain integers, with no widget made. ComputeMainLayout
 * turns the client size, the bag line's height and the clock state into rectangles; BoardCellSize
 * must give the same squares, and two helpers size the turn list.
 */
#include "ui/main_layout.h"

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

TEST(MainLayout, TheWorkedExample1200By800) {
  const MainLayout layout = ComputeMainLayout(1200, 800, 24, false);
  EXPECT_EQ(layout.squareHeight, 45);
  EXPECT_EQ(layout.squareWidth, 49);
  EXPECT_EQ(layout.boardWidth, 784);
  EXPECT_EQ(layout.buttonWidth, 130);
  EXPECT_EQ(layout.buttonPitch, 131);
  EXPECT_EQ(layout.topMargin, 2);
  // The row under the board starts at 16 × 45 + 2 = 722, and the bag line two pixels below that
  // row, at 722 + 45 + 2 = 769.
  EXPECT_EQ(layout.buttonTop, 722);
  EXPECT_EQ(layout.bestMoveList, (PixelRect{789, 722, 266, 450}));
  EXPECT_EQ(layout.totalField, (PixelRect{1057, 722, 133, 45}));
  EXPECT_EQ(layout.bagLine, (PixelRect{0, 769, 1200, 24}));
  EXPECT_EQ(layout.buttons[CommandOpen], (PixelRect{0, 722, 130, 45}));
  EXPECT_EQ(layout.buttons[CommandNew], (PixelRect{131, 722, 130, 45}));
  EXPECT_EQ(layout.buttons[CommandSave], (PixelRect{262, 722, 130, 45}));
  EXPECT_EQ(layout.buttons[CommandAuto], (PixelRect{393, 722, 130, 45}));
  EXPECT_EQ(layout.buttons[CommandDraw], (PixelRect{524, 722, 130, 45}));
  // The clock button ends at the board's right edge: 2 × (1 + 8 × 49) = 786.
  EXPECT_EQ(layout.buttons[CommandClock], (PixelRect{655, 722, 131, 45}));
  EXPECT_EQ(layout.turnListX, 786);
  EXPECT_EQ(layout.turnListY, 0);
  EXPECT_EQ(layout.turnListWidth, 414);

  // While the clock runs the clock button stands right of the digits.
  EXPECT_EQ(ComputeMainLayout(1200, 800, 24, true).buttons[CommandClock], (PixelRect{612, 722, 173, 45}));
}

TEST(MainLayout, PaintingUsesTheSameSquares) {
  const CellSize cell = BoardCellSize(1200, 800, 24);
  EXPECT_EQ(cell.width, 49);
  EXPECT_EQ(cell.height, 45);
  // Nine size pairs, with a bag line of 18, guard against painting and layout rounding
  // differently.
  for (int width : {300, 1024, 1920}) {
    for (int height : {200, 768, 1080}) {
      const MainLayout layout = ComputeMainLayout(width, height, 18, false);
      EXPECT_EQ(BoardCellSize(width, height, 18).width, layout.squareWidth);
      EXPECT_EQ(BoardCellSize(width, height, 18).height, layout.squareHeight);
    }
  }
}

TEST(TurnListSizes, ColumnWidthsAndHeight) {
  // A negative width is a pixel count; a positive one is scaled: 1200 × 0.34 × 25 / 107 = 95.3,
  // cut to 95.
  EXPECT_EQ(TurnListColumnWidth(1200, -80), 80);
  EXPECT_EQ(TurnListColumnWidth(1200, 25), 95);
  EXPECT_EQ(TurnListColumnWidth(1200, 0), 0);
  // 45 × 13.1 = 589.5: up to 589 pixels the list gets what it needs.
  EXPECT_EQ(TurnListHeight(589, 800, 24, 45), 589);
  // One pixel more switches to the share of the height: 731 × 13 / 16, cut to 593.
  EXPECT_EQ(TurnListHeight(590, 800, 24, 45), ((800 - 24 - 45) * 13) / 16);
}

}  // namespace
}  // namespace rasterbok
