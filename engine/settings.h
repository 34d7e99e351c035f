// The user's options: fonts and positions of the main window, display switches, the blank
// symbol, the letter table of the settings file, the fallback beep and the options that steer
// drawing and the clock. Plain data; the engine reads the options it needs from it.
//
// The settings file (files/settings_file.h) stores some of the fields, and the letter table of
// the game (GameState::letterTable, not kept here twice); the others start from their defaults
// at every run.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/game_state.h"

namespace rasterbok {

// A font description with exactly the fields of a Windows LOGFONTA, in that order; the settings
// file keeps this layout (60 bytes).
struct FontSpec {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  std::array<char, 32> lfFaceName{};  // NUL-terminated ANSI face name
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The face name up to its NUL (all 32 bytes when there is none).
inline std::string FaceName(const FontSpec& font) {
  auto end = std::find(font.lfFaceName.begin(), font.lfFaceName.end(), '\0');
  return std::string(font.lfFaceName.begin(), end);
}

// Sets the face name, cut at 31 characters so that the NUL always fits; the bytes after the NUL
// become 0.
inline void SetFaceName(FontSpec& font, std::string_view name) {
  font.lfFaceName.fill('\0');
  std::copy_n(name.begin(), std::min(name.size(), font.lfFaceName.size() - 1), font.lfFaceName.begin());
}

// The stock font of buttons, status texts and small edits: the system's dialog font 11 pixels
// high. The user interface shows it in the system's sans-serif font of that pixel height.
inline FontSpec DefaultGuiFont() {
  FontSpec font;
  font.lfHeight = -11;
  font.lfWeight = 400;
  font.lfCharSet = 1;  // DEFAULT_CHARSET
  SetFaceName(font, "MS Shell Dlg");
  return font;
}

// Position of a text inside its square, as fractions of the square's width and height from its
// top-left corner.
struct TextOffset {
  double x = 0;
  double y = 0;
  friend bool operator==(const TextOffset&, const TextOffset&) = default;
};

constexpr int TurnListColumns = 6;  // "#", "Letters", "Woord", "Co", "HV", "Sco"

struct Settings {
  // Stored in the settings file.
  FontSpec coordinateFont;      // column letters and row numbers around the board
  FontSpec wordFont;            // letters on the board and rack row, clock digits, total field
  FontSpec letterValueFont;     // point value in a tile's corner
  FontSpec turnListFont;        // turn list and best-move list
  bool hideLetterValues = false;
  TextOffset coordinateOffset{0.5, 0.2};
  TextOffset wordOffset{0.5, -0.05};
  TextOffset letterValueOffset{0.8, 0.7};
  // A positive value is a relative share; zero or a negative v is a fixed width of -v pixels.
  std::array<std::int32_t, TurnListColumns> turnListColumnWidths{10, 30, 30, 13, 10, 15};
  bool alphabeticDraw = false;  // drawn racks shown sorted
  FontSpec bagFont;             // the line of remaining letters under the board
  char blankSymbol = '*';       // '*' or '+'
  std::int32_t signalDuration = 0;   // ms of the fallback beep; <= 0 not set
  std::int32_t signalFrequency = 0;  // Hz of the fallback beep; <= 0 not set

  // Never stored.
  std::int32_t optimisationLoops = 1;
  std::int32_t thinkTime = 180;      // seconds the clock runs
  bool limitBlanks = false;
  bool stopAtFirstZevenzet = false;
  bool blankInEveryDraw = false;
  bool qNeedsU = false;
  bool replaceFirstBlank = true;
  std::int32_t bagLineHeight = 0;    // |bagFont.lfHeight| * 1.5, truncated
  std::int32_t threadCount = 0;      // threads of the optimised draw; 0 all cores, 1 one by one
  std::int32_t usableCores = 0;      // cores the process may use, measured at start; 0 the machine's
};

}  // namespace rasterbok
