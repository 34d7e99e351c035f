// The painting of the main window outside its controls: the board with its premium colours,
// coordinates, tiles and values, the green mark of the selected turn's word, the two status
// lines, and while the clock runs the rack row and the clock digits; and the bag line's text.
// All sizes follow from the client size.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <string>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "ui/font_spec.h"
#include "ui/ui_state.h"

class QPainter;

namespace rasterbok {

// The colours of the squares by premium value, and of the mark.
inline const QColor TripleWordColour{255, 0, 0};
inline const QColor DoubleWordColour{255, 128, 128};
inline const QColor PlainColour{255, 255, 192};
inline const QColor DoubleLetterColour{0, 255, 255};
inline const QColor TripleLetterColour{0, 0, 255};
inline const QColor SelectionColour{112, 255, 112};
inline const QColor CoordinateColour{192, 192, 192};  // the stock light grey brush
QColor PremiumColour(int premium);

inline constexpr char HelpStatusText[] = "F1=Help F2=Config F4=Max zet F7=Check";

// Where a board is painted: its top-left corner, the size of a square, and the turn whose word
// is marked in the selection colour (-1: none).
struct BoardView {
  QPoint origin;
  int cellWidth = 0;
  int cellHeight = 0;
  int markedTurn = -1;
};

// The board with its coordinates, premium colours, tiles and values, and the marked word; the
// main window's and the room display's.
void PaintBoard(QPainter& painter, const GameState& state, const Settings& settings, const BoardView& view,
                FontCache& fonts);

// One tile off the board, in the look of the board's: the letter, and its value when value is
// not negative (and values are shown), at the settings' offsets within the tile.
void PaintTile(QPainter& painter, const QRect& tile, char letter, int value, const Settings& settings,
               const QFont& letterFont, const QFont& valueFont);

// Paints into client (the client rectangle); writes ui.cellWidth and ui.cellHeight and reads
// ui.selectedTurn, which the caller refreshes from the turn list first.
void PaintMainWindow(QPainter& painter, const QRect& client, const GameState& state, const Settings& settings,
                     UiState& ui, FontCache& fonts);

// The four clock boxes under the columns H to K.
void PaintClock(QPainter& painter, const Settings& settings, const UiState& ui, FontCache& fonts);

// The text of the bag line: each kind of tile left, its count in brackets when above one, and
// the number of tiles between angle brackets ("*(2) Q <3>"). A count below zero shows the bare
// letter and lowers the total.
std::string BagLineText(const Bag& bag, char blankSymbol);

}  // namespace rasterbok
