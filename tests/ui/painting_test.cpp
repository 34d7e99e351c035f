/*
 * Paints the window into an image and compares single pixels or counts of pixels with the colours
 * expected there. The positions are worked out from a cell of 49 by 45 pixels, which the first
 * test checks against what the painter recorded. A picture shows the state at the moment of
 * Paint(), so each change to the state, settings or mode is followed by a new one. Letters are
 * judged by the number of pixels in their colour, as their exact shapes depend on the fonts.
 */
#include "ui/board_painter.h"

#include <QLabel>

#include "tests/ui/window_fixture.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

// Row 0 and column 0 hold the coordinates, so the square at row 8, column 8 starts at x = 392, y =
// 360.
constexpr int W = 49;  // a square at 1200 × 800
constexpr int H = 45;

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
// Row 1, column 2 gives x = 98 + 24 = 122 and y = 45 + 22 = 67.
QColor CellCentre(const QImage& image, int row, int column) { return Pixel(image, column * W + W / 2, row * H + H / 2); }

// Counts exact matches only; the blended pixels along a letter's smoothed edges are left out.
// QRect's bottom() and right() are the last row and column inside the area, hence the <= in both
// loops.
int CountPixels(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return count;
}

// The inside of a board cell, without its border.
QRect Inside(int row, int column) { return QRect(column * W + 1, row * H + 1, W - 2, H - 2); }

using PaintingTest = WindowTest;

TEST_F(PaintingTest, PremiumColoursAndCoordinates) {
  const QImage image = Paint();
  // Read after Paint(), since painting is what sets the cell size.
  EXPECT_EQ(ui_.cellWidth, W);
  EXPECT_EQ(ui_.cellHeight, H);
  EXPECT_EQ(CellCentre(image, 1, 1), TripleWordColour);     // A1
  EXPECT_EQ(CellCentre(image, 2, 2), DoubleWordColour);     // B2
  EXPECT_EQ(CellCentre(image, 1, 2), PlainColour);          // B1
  EXPECT_EQ(CellCentre(image, 1, 4), DoubleLetterColour);   // D1
  EXPECT_EQ(CellCentre(image, 2, 6), TripleLetterColour);   // F2
  // Three pixels in from the corner, clear of the letter in the middle.
  EXPECT_EQ(Pixel(image, 5 * W + 3, 3), CoordinateColour);  // the column letter cell of E
  EXPECT_EQ(Pixel(image, W, H), QColor(Qt::black));         // the cells' borders
  EXPECT_EQ(Pixel(image, 3, 3), QColor(Qt::white));         // the empty corner cell
  // The column letter is drawn in black in its grey cell.
  EXPECT_GT(CountPixels(image, QRect(5 * W + 1, 1, W - 2, H - 2), Qt::black), 10);
}

TEST_F(PaintingTest, WhiteLettersOnRedAndBlueSquaresOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "the letters' pixels depend on the fonts, and Qt's offscreen platform under Wine has not those of Windows";
#endif
  Window();
  state_.board[SquareIndex(1, 1)] = {'W', 5, 0};   // A1, triple word
  state_.board[SquareIndex(2, 6)] = {'W', 5, 0};   // F2, triple letter
  state_.board[SquareIndex(1, 2)] = {'W', 5, 0};   // B1, plain
  state_.board[SquareIndex(2, 2)] = {'q', 0, 0};   // B2, a blank
  const QImage image = Paint();
  // No pure black at all may appear on these two colours, while the plain and double word squares
  // below take black letters.
  for (const QRect& area : {Inside(1, 1), Inside(2, 6)}) {
    EXPECT_GT(CountPixels(image, area, Qt::white), 30);
    EXPECT_EQ(CountPixels(image, area, Qt::black), 0);
  }
  EXPECT_GT(CountPixels(image, Inside(1, 2), Qt::black), 30);
  EXPECT_EQ(CountPixels(image, Inside(1, 2), Qt::white), 0);
  EXPECT_GT(CountPixels(image, Inside(2, 2), Qt::black), 30);

  settings_.hideLetterValues = true;
  const QImage hidden = Paint();
  // The letter is the same in both pictures, so the missing white pixels are those of its value.
  EXPECT_LT(CountPixels(hidden, Inside(1, 1), Qt::white), CountPixels(image, Inside(1, 1), Qt::white));
}

TEST_F(PaintingTest, GreenMarkOfTheSelectedWord) {
  MainWindow& window = Window();
  state_.turns[0].word = "KAAS";
  // Makes KAAST, five letters, so the mark runs from column 8 to 12 and column 13 stays plain. The
  // direction is not set for the first picture, which relies on a turn starting out horizontal.
  state_.turns[0].word += "T";
  state_.turns[0].row = 8;
  state_.turns[0].column = 8;
  window.TurnList()->SelectRow(0);

  const QImage horizontal = Paint();
  for (int column = 8; column <= 12; ++column) EXPECT_EQ(CellCentre(horizontal, 8, column), SelectionColour) << column;
  EXPECT_EQ(CellCentre(horizontal, 8, 13), PlainColour);
  EXPECT_EQ(CellCentre(horizontal, 9, 8), PlainColour);
  // The mark is inset: the square's own colour shows at its edge, inside the white rim.
  EXPECT_EQ(Pixel(horizontal, 8 * W + 1, 8 * H + H / 2), DoubleWordColour);
  // 8.05 * 49 is 394.45, cut to 394: two pixels into the square, on the white rim.
  EXPECT_EQ(Pixel(horizontal, static_cast<int>(8.05 * W), 8 * H + H / 2), QColor(Qt::white));

  state_.turns[0].horizontal = false;
  const QImage vertical = Paint();
  for (int row = 8; row <= 12; ++row) EXPECT_EQ(CellCentre(vertical, row, 8), SelectionColour) << row;
  EXPECT_EQ(CellCentre(vertical, 8, 9), PlainColour);

  window.TurnList()->SelectRow(-1);
  EXPECT_EQ(CellCentre(Paint(), 8, 8), DoubleWordColour);
}

TEST_F(PaintingTest, RackRowAndClockWhileTheClockRuns) {
#ifdef _WIN32
  GTEST_SKIP() << "the letters' pixels depend on the fonts, and Qt's offscreen platform under Wine has not those of Windows";
#endif
  Window();
  state_.currentRackText = "AAPKE*S";
  // Row 16 lies just under the fifteen rows of squares, at y = 722.
  const int top = 16 * H + 2;
  EXPECT_EQ(Pixel(Paint(), 5, top + 5), QColor(Qt::white));  // stopped: no rack row

  ui_.mode = WindowMode::ClockRunning;
  ui_.clockSeconds = 150;
  const QImage image = Paint();
  for (int i = 0; i < 7; ++i) {
    // Tiles are one square wide but stand 1.13 squares apart: the second starts at 55 and the last
    // at 332. The first ends at 49, which leaves the gap checked below.
    const int left = static_cast<int>(1.13 * W * i);
    EXPECT_EQ(Pixel(image, left + 3, top + 3), PlainColour) << i;
    EXPECT_EQ(Pixel(image, left, top + 3), QColor(Qt::black)) << i;
  }
  EXPECT_EQ(Pixel(image, static_cast<int>((1.13 * 0 + 1.0) * W) + 2, top + 3), QColor(Qt::white));  // the gap
  // The clock boxes under H to K, grey with black digits.
  for (int b = 9; b <= 12; ++b) {
    EXPECT_EQ(Pixel(image, (b - 1) * W + 4, top + 3), CoordinateColour) << b;
    EXPECT_GT(CountPixels(image, QRect((b - 1) * W + 2, top + 1, W - 2, H - 2), Qt::black), 5) << b;
  }

  // The big rack: four tiles on the first line, three under them, three squares each.
  ui_.bigRack = true;
  const QImage big = Paint();
  EXPECT_EQ(Pixel(big, 5, 5), PlainColour);
  EXPECT_EQ(Pixel(big, static_cast<int>(1.13 * 3 * W * 3) + 5, 5), PlainColour);           // tile 4
  // A fifth tile would start at 1.13 * 3 * 49 * 4, about 664, and cover x = 690; the board's own
  // colour there shows that the line ended after four.
  EXPECT_EQ(Pixel(big, 14 * W + 4, 2 * H + 10), DoubleWordColour);                       // no fifth on line 1
  EXPECT_EQ(Pixel(big, 5, static_cast<int>(1.2 * 3 * H) + 5), PlainColour);                // tile 5 starts line 2
  // The third tile of the second line, which is the seventh letter.
  EXPECT_EQ(Pixel(big, static_cast<int>(1.13 * 3 * W * 2) + 5, static_cast<int>(1.2 * 3 * H) + 5), PlainColour);
}

TEST_F(PaintingTest, StatusLineStartsAt788And607) {
  const QImage image = Paint();
  // Start values beyond any pixel: if no dark pixel is found, the upper limits below fail instead
  // of passing unnoticed.
  int left = image.width(), top = image.height();
  for (int y = 590; y < 640; ++y) {
    for (int x = 786; x < 1100; ++x) {  // right of the board
      if (image.pixelColor(x, y).lightness() < 128) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  // A few pixels of room, because a letter's ink need not begin exactly where its text is placed.
  EXPECT_GE(left, 788);
  EXPECT_LE(left, 790);
  EXPECT_GE(top, 607);
  EXPECT_LE(top, 611);
}

TEST_F(PaintingTest, BagLineText) {
  MainWindow& window = Window();
  Paint();
  const QString full = window.BagLine()->text();
  // A letter's count stands in brackets only above one, so a single Q is bare; the total of all
  // tiles closes the line.
  EXPECT_TRUE(full.startsWith("*(2) A(6) B(2) C(2) D(5) E(18)")) << full.toStdString();
  EXPECT_TRUE(full.contains(" P(2) Q R(5) ")) << full.toStdString();
  EXPECT_TRUE(full.endsWith(" X Y Z(2) <102>")) << full.toStdString();

  state_.bag.fill(0);
  // Index 0 is the blank, shown as *. Two blanks and one Q make the total of 3, and letters with
  // none left are not listed.
  state_.bag[0] = 2;
  state_.bag[LetterCode('Q')] = 1;
  Paint();
  EXPECT_EQ(window.BagLine()->text(), QStringLiteral("*(2) Q <3>"));
}

}  // namespace
}  // namespace rasterbok
