// The help window's arithmetic, without Qt: preparing a help text from its resource bytes, laying
// it out word by word for the screen and for the printer, the scroll requests, and the printed
// area of a page. The window and the printing (ui/help_window.h) supply a device that measures
// and draws; tests supply one with known character widths.
#pragma once

#include <string>
#include <string_view>

namespace rasterbok {

// A rectangle in device units; right and bottom lie just outside it.
struct HelpArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// What the layout needs of the surface it draws on, with the help font selected.
class HelpTextDevice {
 public:
  virtual ~HelpTextDevice() = default;
  // Advance width of character c (an ANSI byte) at the font's size, taken from the font's outline
  // at its em size and scaled, so that screen and printer lay out alike.
  virtual double CharacterWidth(unsigned char c) = 0;
  // Height of the text extent of character c: the height of one line.
  virtual int TextHeight(unsigned char c) = 0;
  // Draws text (ANSI, no line feeds) with the top-left corner of its first cell at (x, y).
  virtual void DrawText(int x, int y, std::string_view text) = 0;
};

// Lays out the whole text from the area's top, line by line, and draws the lines whose top,
// moved up by offset, lies strictly below the area's top and a full line above its bottom.
//
// A line starts after any spaces and takes words (runs of characters above the space) while the
// width of the line up to the end of the word stays below the area's width and the word is
// followed by a space. A line feed ends a line; two give an empty line. When a word brings the
// width to the area's width or beyond, the line ends before it, unless it is the line's only word,
// which is then left whole and runs past the right edge. The text's last word joins its line
// without that test.
//
// next: the top of the last line drawn, counted from the area's top (where the next page starts),
// or -1 when the text ended with that line or no line was drawn. Returns the number of lines
// plus one.
int LayoutHelpText(HelpTextDevice& device, const HelpArea& area, int offset, int& next,
                   std::string_view text);

// The text of a help resource (ANSI, CR LF line ends) as the window keeps it: cut at a NUL, a
// final control character pair (the CR LF of the last line) dropped, every CR removed.
std::string PrepareHelpText(std::string_view resource);

// The scroll requests of the help window's scroll bar and keys.
enum class HelpScroll { LineUp, LineDown, PageUp, PageDown, ThumbPosition, Top, Bottom, Other };

// The scroll position after a request: clamped to 0..scrollMax. thumb is the thumb's position
// for ThumbPosition.
int HelpScrollTarget(HelpScroll request, int position, int scrollMax, int clientHeight, int lineHeight,
                     int thumb = 0);

// A printer page as its device reports it: the resolution and the paper in device units, and
// how far the printable area starts below the paper's top edge.
struct PrinterPage {
  int dotsPerInchX = 0;
  int dotsPerInchY = 0;
  int paperWidth = 0;
  int paperHeight = 0;
  int printableOffsetY = 0;
};

// The area the help text is printed in, in the coordinates of the printable area: half an inch
// in from the left, the top and the right of the paper, and an inch up from its bottom.
HelpArea HelpPrintArea(const PrinterPage& page);

// The pixel height of the help font, 12 points, at a resolution.
constexpr int HelpFontPixels(int dotsPerInchY) { return dotsPerInchY * 120 / 720; }

}  // namespace rasterbok
