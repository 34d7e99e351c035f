// Checks the board in a screenshot of the main window taken outside this process (the Windows
// program under Wine): it finds square A1 by its colour, measures the squares from it, and makes
// the painting tests' checks there: the premium colours, the coordinate cells and the borders,
// the square size of the layout formula for the client area (the height for a bag line of
// BagLineLow to BagLineHigh pixels: its font is the system's), and a laid word on the centre
// square. Prints what it measured; exit status 1 when a check fails.
//   rasterbok_board_check SCREENSHOT.png CLIENT_WIDTH CLIENT_HEIGHT
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/board_painter.h"
#include "ui/main_layout.h"

namespace {

using namespace rasterbok;

struct BoardInPicture {
  int x = 0;  // the client area's origin, where the board's corner cell starts
  int y = 0;
  int width = 0;   // of a square
  int height = 0;
};

constexpr int BagLineLow = 8;
constexpr int BagLineHigh = 40;

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// A1 is the top left red square: the first red pixel row by row is its inside's corner, one
// pixel past the border; the red run from there is the inside, two pixels less than a square.
bool FindBoard(const QImage& image, BoardInPicture& board) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != TripleWordColour) continue;
      int right = x;
      while (right + 1 < image.width() && image.pixelColor(right + 1, y) == TripleWordColour) ++right;
      int bottom = y;
      while (bottom + 1 < image.height() && image.pixelColor(x, bottom + 1) == TripleWordColour) ++bottom;
      board.width = right - x + 3;
      board.height = bottom - y + 3;
      board.x = x - 1 - board.width;
      board.y = y - 1 - board.height;
      return board.x >= 0 && board.y >= 0;
    }
  }
  return false;
}

QColor CellCentre(const QImage& image, const BoardInPicture& board, int row, int column) {
  return image.pixelColor(board.x + column * board.width + board.width / 2,
                          board.y + row * board.height + board.height / 2);
}

int CountInside(const QImage& image, const BoardInPicture& board, int row, int column, const QColor& colour) {
  int count = 0;
  for (int y = 1; y < board.height - 1; ++y) {
    for (int x = 1; x < board.width - 1; ++x) {
      count += image.pixelColor(board.x + column * board.width + x, board.y + row * board.height + y) == colour;
    }
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SCREENSHOT.png CLIENT_WIDTH CLIENT_HEIGHT\n", argv[0]);
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 2;
  }
  BoardInPicture board;
  if (!FindBoard(image, board)) {
    std::printf("FAIL no square A1 in the picture\n");
    return 1;
  }
  std::printf("board at %d,%d, squares of %d x %d\n", board.x, board.y, board.width, board.height);
  const int clientWidth = std::atoi(argv[2]);
  const int clientHeight = std::atoi(argv[3]);
  int bagLine = BagLineLow;
  while (bagLine < BagLineHigh && BoardCellSize(clientWidth, clientHeight, bagLine).height != board.height) ++bagLine;
  const CellSize expected = BoardCellSize(clientWidth, clientHeight, bagLine);
  Check(board.width == expected.width && board.height == expected.height,
        "the layout's squares for a client area of " + std::to_string(clientWidth) + " x " +
            std::to_string(clientHeight) + ": " + std::to_string(expected.width) + " x " +
            std::to_string(expected.height) + " (a bag line of " + std::to_string(bagLine) + " pixels)");
  Check(CellCentre(image, board, 2, 2) == DoubleWordColour, "B2 double word");
  Check(CellCentre(image, board, 1, 2) == PlainColour, "B1 plain");
  Check(CellCentre(image, board, 1, 4) == DoubleLetterColour, "D1 double letter");
  Check(CellCentre(image, board, 2, 6) == TripleLetterColour, "F2 triple letter");
  Check(CellCentre(image, board, 15, 15) == TripleWordColour, "O15 triple word");
  Check(image.pixelColor(board.x + 5 * board.width + 3, board.y + 3) == CoordinateColour,
        "the column letter cell of E");
  Check(CountInside(image, board, 0, 5, Qt::black) > 10, "its letter");
  Check(image.pixelColor(board.x + board.width, board.y + board.height) == QColor(Qt::black), "the cells' borders");
  Check(image.pixelColor(board.x + 3, board.y + 3) == QColor(Qt::white), "the empty corner cell");
  Check(CountInside(image, board, 8, 8, DoubleWordColour) < (board.width - 2) * (board.height - 2) * 9 / 10 &&
            CountInside(image, board, 8, 8, Qt::black) > 30,
        "a word laid over the centre square H8");
  return failures == 0 ? 0 : 1;
}
