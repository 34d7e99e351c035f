/*
 * Draws the board, rack, clock and status texts with QPainter, and composes the text line for the
 * bag. PaintMainWindow comes first in the flow: it derives the cell size from the window and
 * stores it in UiState, where PaintRack and PaintClock read it. PaintBoard takes its size and
 * origin from a BoardView instead, so it can draw at another place or scale. Positions are
 * fractions of a cell or tile, cut to whole pixels by Trunc, and the small helpers at the top do
 * the actual drawing.
 */
#include "ui/board_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include <string>

#include "platform/ansi_text.h"
#include "resources/version.h"
#include "ui/main_layout.h"

namespace rasterbok {
namespace {

// Cuts toward zero, also for negative values: -542.4 becomes -542, not -543.
int Trunc(double value) { return static_cast<int>(value); }

QString Ansi(const std::string& text) { return QString::fromStdString(AnsiToUtf8(text)); }

// A filled rectangle with a one-pixel border, covering left..right-1 and top..bottom-1.
void Rectangle(QPainter& painter, int left, int top, int right, int bottom, const QColor& fill,
               const QColor& pen = Qt::black) {
  // An empty or inverted rectangle draws nothing, not even a border.
  if (right <= left || bottom <= top) return;
  painter.fillRect(QRect(left, top, right - left, bottom - top), fill);
  painter.setPen(QPen(pen, 0));
  painter.setBrush(Qt::NoBrush);
  // Qt's outline with a one-pixel pen reaches one pixel past the given width and height, hence the
  // -1. For left 0 and right 40 the fill covers 0 to 39 and the border lies on 0 and 39.
  painter.drawRect(left, top, right - left - 1, bottom - top - 1);
}

enum class Align { Left, Centre };

// Text anchored at its top, at x either its left edge or its centre.
void TextOut(QPainter& painter, int x, int y, const QString& text, Align align, const QColor& colour = Qt::black) {
  // Measures with the painter's current font, so the caller has to set the font before calling.
  const QFontMetrics metrics(painter.font());
  const int left = align == Align::Centre ? x - metrics.horizontalAdvance(text) / 2 : x;
  painter.setPen(colour);
  // drawText expects the baseline, so the ascent is added to turn the top edge into one.
  painter.drawText(left, y + metrics.ascent(), text);
}

struct MarkedRange {
  // The defaults put last before first, so a fresh range contains no square.
  int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
  bool Contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
};

MarkedRange SelectedWord(const GameState& state, int selectedTurn) {
  MarkedRange range;
  if (selectedTurn < 0 || selectedTurn >= MaxTurns) return range;
  const Turn& turn = state.turns[static_cast<std::size_t>(selectedTurn)];
  const int n = static_cast<int>(turn.word.size());
  if (n == 0) return range;
  range.firstRow = turn.row;
  range.firstColumn = turn.column;
  // Both ends are inclusive: a horizontal word of 4 letters at row 8, column 6 marks row 8,
  // columns 6 to 9.
  range.lastRow = turn.horizontal ? turn.row : turn.row + n - 1;
  range.lastColumn = turn.horizontal ? turn.column + n - 1 : turn.column;
  return range;
}

// A letter's point value at (x of the value's anchor for one or two digits, y).
void PaintValue(QPainter& painter, const QFont& font, int value, int xOneDigit, int xTwoDigits, int y,
                const QColor& colour) {
  painter.setFont(font);
  TextOut(painter, value > 9 ? xTwoDigits : xOneDigit, y, QString::number(value), Align::Centre, colour);
}

// The letters scale to 2.5 cells, which leaves some room inside the big tiles of 3 cells.
FontSpec BigRackFont(int cellWidth, int cellHeight) {
  FontSpec description;
  SetFaceName(description, "Courier New");
  description.lfWeight = 700;
  description.lfHeight = Trunc(2.5 * cellHeight);
  description.lfWidth = Trunc(2.5 * cellWidth);
  return description;
}

void PaintRack(QPainter& painter, const GameState& state, const Settings& settings, const UiState& ui,
               FontCache& fonts) {
  const bool big = ui.bigRack;
  const QFont rackFont = big ? fonts.Get(BigRackFont(ui.cellWidth, ui.cellHeight)) : fonts.Get(settings.wordFont);
  const int tw = big ? 3 * ui.cellWidth : ui.cellWidth;
  const int th = big ? 3 * ui.cellHeight : ui.cellHeight;
  // The big rack starts at the top of the window, over the board; the normal one lies below the 16
  // rows of the grid.
  int y = big ? 0 : 16 * ui.cellHeight + ui.topMargin;
  int xo = 0;
  const std::string& rack = state.currentRackText;
  for (int i = 0; i < static_cast<int>(rack.size()); ++i) {
    // Four tiles fit on the first line. The shift cancels exactly four steps of 1.13 tile, so tile
    // 4 starts at the left edge again, and the second line begins 1.2 tile heights down. Later
    // tiles all stay on that second line.
    if (big && i > 3) {
      // The second line of tiles, under the first from the left edge.
      xo = Trunc(-4.0 * 1.13 * tw);
      y = Trunc(1.2 * th);
    }
    // Tiles are 1.13 widths apart, which leaves a gap of 0.13 between neighbours.
    Rectangle(painter, Trunc(1.13 * tw * i + xo), y, Trunc((1.13 * i + 1.0) * tw + xo), y + th, PlainColour);
    painter.setFont(rackFont);
    const char tile = rack[static_cast<std::size_t>(i)];
    TextOut(painter, Trunc((i + settings.wordOffset.x) * tw * 1.13 + xo + 1), Trunc(th * settings.wordOffset.y + y),
            Ansi(std::string(1, tile)), Align::Centre);
    const int code = LetterCode(tile);
    // The blank shows no value, and the check on code keeps the index below within the value
    // table.
    if (settings.hideLetterValues || tile == settings.blankSymbol || code >= LetterKinds) continue;
    PaintValue(painter, fonts.Get(settings.letterValueFont), state.letterTable.values[static_cast<std::size_t>(code)],
               Trunc(settings.letterValueOffset.x * tw + xo + 1.13 * i * tw),
               Trunc(0.9 * settings.letterValueOffset.x * tw + xo + 1.13 * i * tw),
               Trunc(th * settings.letterValueOffset.y + y), Qt::black);
  }
}

}  // namespace

// The sign tells the kind of premium: negative values multiply the word, positive ones the letter.
// Everything else, including the 1 that PaintBoard passes for coordinate cells, is plain.
QColor PremiumColour(int premium) {
  switch (premium) {
    case -3: return TripleWordColour;
    case -2: return DoubleWordColour;
    case 2: return DoubleLetterColour;
    case 3: return TripleLetterColour;
    default: break;
  }
  return PlainColour;
}

void PaintBoard(QPainter& painter, const GameState& state, const Settings& settings, const BoardView& view,
                FontCache& fonts) {
  const int cw = view.cellWidth;
  const int ch = view.cellHeight;
  const MarkedRange marked = SelectedWord(state, view.markedTurn);
  // The saved state is restored at the end, so the shift to the view's origin and the fonts set
  // here do not leak to the caller.
  painter.save();
  painter.translate(view.origin);
  // Row 0 and column 0 hold the coordinates and the squares run from 1 to 15, so square (r, c)
  // starts at pixel (c * cw, r * ch). The corner cell stays unpainted.
  for (int r = 0; r <= 15; ++r) {
    for (int c = 0; c <= 15; ++c) {
      if (r == 0 && c == 0) continue;
      const bool coordinate = r == 0 || c == 0;
      // Coordinate cells never reach PremiumAt, which is asked about real squares alone.
      const int premium = coordinate ? 1 : PremiumAt(r, c);
      Rectangle(painter, c * cw, r * ch, (c + 1) * cw, (r + 1) * ch, coordinate ? CoordinateColour : PremiumColour(premium));
      // The mark goes over the premium colour but under the letter. Its inset of 5 percent on each
      // side leaves a rim of the premium colour visible.
      if (!coordinate && marked.Contains(r, c)) {
        Rectangle(painter, Trunc((c + 0.05) * cw), Trunc((r + 0.05) * ch), Trunc((c + 0.95) * cw),
                  Trunc((r + 0.95) * ch), SelectionColour, Qt::white);
      }
      if (r == 0) {
        painter.setFont(fonts.Get(settings.coordinateFont));
        TextOut(painter, Trunc((c + settings.coordinateOffset.x) * cw), Trunc(settings.coordinateOffset.y * ch),
                QString(QLatin1Char(ColumnLetter(c))), Align::Centre);
        continue;
      }
      if (c == 0) {
        painter.setFont(fonts.Get(settings.coordinateFont));
        TextOut(painter, Trunc(settings.coordinateOffset.x * cw), Trunc((r + settings.coordinateOffset.y) * ch),
                QString::number(r), Align::Centre);
        continue;
      }
      const Square& square = state.board[static_cast<std::size_t>(SquareIndex(r, c))];
      // A '?' on the board stands for a square without a letter, so neither letter nor value is
      // drawn.
      if (square.letter == '?') continue;
      const QColor colour = premium == -3 || premium == 3 ? QColor(Qt::white) : QColor(Qt::black);
      painter.setFont(fonts.Get(settings.wordFont));
      TextOut(painter, Trunc((c + settings.wordOffset.x) * cw), Trunc((r + settings.wordOffset.y) * ch),
              Ansi(std::string(1, square.letter)), Align::Centre, colour);
      if (!settings.hideLetterValues) {
        PaintValue(painter, fonts.Get(settings.letterValueFont), square.value,
                   Trunc((c + settings.letterValueOffset.x) * cw), Trunc((c + 0.9 * settings.letterValueOffset.x) * cw),
                   Trunc((r + settings.letterValueOffset.y) * ch), colour);
      }
    }
  }
  painter.restore();
}

void PaintTile(QPainter& painter, const QRect& tile, char letter, int value, const Settings& settings,
               const QFont& letterFont, const QFont& valueFont) {
  const int tw = tile.width();
  const int th = tile.height();
  // Adds the width to left because QRect::right() is one less than the exclusive edge that
  // Rectangle expects.
  Rectangle(painter, tile.left(), tile.top(), tile.left() + tw, tile.top() + th, PlainColour);
  painter.setFont(letterFont);
  TextOut(painter, tile.left() + Trunc(settings.wordOffset.x * tw), tile.top() + Trunc(settings.wordOffset.y * th),
          Ansi(std::string(1, letter)), Align::Centre);
  // A negative value means that the tile is drawn without one; 0 is still shown.
  if (value < 0 || settings.hideLetterValues) return;
  PaintValue(painter, valueFont, value, tile.left() + Trunc(settings.letterValueOffset.x * tw),
             tile.left() + Trunc(0.9 * settings.letterValueOffset.x * tw),
             tile.top() + Trunc(settings.letterValueOffset.y * th), Qt::black);
}

void PaintMainWindow(QPainter& painter, const QRect& client, const GameState& state, const Settings& settings,
                     UiState& ui, FontCache& fonts) {
  // QRect::right() and bottom() are inclusive, so adding 1 gives the size of a client area that
  // starts at 0. The sizes must be stored before the rack and clock are painted.
  const CellSize cell = BoardCellSize(client.right() + 1, client.bottom() + 1, settings.bagLineHeight);
  ui.cellWidth = cell.width;
  ui.cellHeight = cell.height;

  painter.setFont(fonts.Get(DefaultGuiFont()));
  // The grid is 16 cells wide, so the texts start just to the right of it.
  const int statusX = Trunc(16.1 * ui.cellWidth);
  TextOut(painter, statusX, Trunc(13.5 * ui.cellHeight), QString::fromLatin1(HelpStatusText), Align::Left);
  TextOut(painter, statusX, Trunc(15.5 * ui.cellHeight), QString::fromLatin1(VersionText), Align::Left);

  PaintBoard(painter, state, settings, {QPoint(0, 0), ui.cellWidth, ui.cellHeight, ui.selectedTurn}, fonts);
  // Rack and clock appear while the clock runs; otherwise painting ends with the board.
  if (!ui.ClockRunning()) return;
  PaintRack(painter, state, settings, ui, fonts);
  PaintClock(painter, settings, ui, fonts);
}

void PaintClock(QPainter& painter, const Settings& settings, const UiState& ui, FontCache& fonts) {
  const int cw = ui.cellWidth;
  const int top = 16 * ui.cellHeight + ui.topMargin;
  // A clock that has run below zero shows 0:00.
  const int seconds = std::max(ui.clockSeconds, 0);
  // For 754 seconds m is 12 and s is 34, so the four boxes show 12, a colon, 3 and 4.
  const int m = seconds / 60;
  const int s = seconds - 60 * m;
  // Ten minutes or more show both digits in the minutes box.
  const QString characters[4] = {QString::number(m), QStringLiteral(":"), QString::number(s / 10), QString::number(s % 10)};
  // Box b spans (b - 1) * cw + 1 to b * cw + 1 and takes character b - 9, so the loop bounds and
  // the array of four must change together.
  for (int b = 9; b <= 12; ++b) {
    Rectangle(painter, (b - 1) * cw + 1, top, b * cw + 1, 17 * ui.cellHeight + ui.topMargin, CoordinateColour);
    painter.setFont(fonts.Get(settings.wordFont));
    TextOut(painter, Trunc((b - 0.5) * cw), Trunc((settings.wordOffset.y + 16.0) * ui.cellHeight + ui.topMargin),
            characters[b - 9], Align::Centre);
  }
}

// Tiles with a count of 0 are left out and a count of 1 is not written. Two blanks and one tile of
// code 1 give the blank symbol with (2), then that letter, then <3>; an empty bag gives just <0>.
std::string BagLineText(const Bag& bag, char blankSymbol) {
  std::string text;
  long long total = 0;
  for (int code = 0; code < LetterKinds; ++code) {
    const std::int32_t count = bag[static_cast<std::size_t>(code)];
    if (count == 0) continue;
    // Code 0 is the blank, shown with the symbol the caller passes instead of a letter.
    text += code == 0 ? blankSymbol : TileCharacter(code);
    if (count > 1) text += "(" + std::to_string(count) + ")";
    text += ' ';
    total += count;
  }
  return text + "<" + std::to_string(total) + ">";
}

}  // namespace rasterbok
