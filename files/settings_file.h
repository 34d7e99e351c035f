// The settings file: the stored part of Settings and the game's letter table, kept between runs
// in "Tavik2002.cfg" in the program folder (the older name "Rasterbok.cfg" is read, never
// written).
//
// Layout, version 7, 603 bytes, little-endian, fields back to back without padding:
//     0   4  format version, int32 (the writer always writes 7)
//     4  60  coordinateFont      64 60 wordFont      124 60 letterValueFont   184 60 turnListFont
//   244   1  hideLetterValues (0 or 1)
//   245  16  coordinateOffset    261 16 wordOffset   277 16 letterValueOffset (x, y binary64)
//   293  24  six int32: minus each turn-list column's width in pixels       (version 2 on)
//   317   1  alphabeticDraw (0 or 1)                                        (version 3 on)
//   318  60  bagFont                                                        (version 4 on)
//   378   1  blankSymbol, '*' or '+' (any other byte reads as '*')          (version 5 on)
//   379 108  27 int32 letter counts, blank first, then A..Z                 (version 6 on)
//   487 108  27 int32 letter values, same order                             (version 6 on)
//   595   4  signalDuration, int32     599 4 signalFrequency, int32          (version 7 on)
// A font is a LOGFONTA of 60 bytes: five int32 (height, width, escapement, orientation, weight),
// eight bytes (italic, underline, strike-out, char set, out precision, clip precision, quality,
// pitch and family) and a 32-byte NUL-terminated face name, kept byte for byte.
//
// Reading never fails loudly: a file that cannot be used counts as no file. A field that the
// file does not hold whole, or whose value later code could not work with, keeps the value it
// had in the record, so that a damaged file loses only what is damaged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"

namespace rasterbok {

inline constexpr char SettingsFileName[] = "Tavik2002.cfg";
inline constexpr char OldSettingsFileName[] = "Rasterbok.cfg";
// The new file is written here first and then takes the place of SettingsFileName.
inline constexpr char TemporarySettingsFileName[] = "Tavik2002.cfg.tmp";
constexpr std::int32_t SettingsFileVersion = 7;
constexpr std::size_t SettingsFileSize = 603;
constexpr std::size_t FontSpecFileSize = 60;

// Limits beyond which a stored value is not taken over (the record keeps what it had). They lie
// far outside anything the program's own dialogs produce, and keep later pixel arithmetic
// within int.
constexpr std::int32_t MaxLetterEntry = 99;           // letter counts and values 0..99
constexpr double MaxTextOffset = 1000.0;              // |offset| in squares
constexpr std::int32_t MaxFontDimension = 32767;      // |lfHeight|, |lfWidth| in pixels
constexpr std::int32_t MaxColumnValue = 100000;       // |column value|; beyond it read as 0

// What the settings file needs from the process.
struct SettingsEnvironment {
  // The folder the file is read from and written to, whatever the working directory is.
  std::filesystem::path programFolder;
  // The screen's full-screen client size (SM_CXFULLSCREEN, SM_CYFULLSCREEN); sizes the default
  // fonts.
  int fullScreenWidth = 0;
  int fullScreenHeight = 0;
  // Current width in pixels of turn-list column 0..5. Empty while there is no turn list: every
  // column then answers 0.
  std::function<int(int column)> turnListColumnWidth;
  // Writes bytes as the whole content of a new file at path; false when that failed. Empty: the
  // ordinary file writer. Tests put a failing writer here.
  std::function<bool(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)>
      writeFile;
};

// Start-up: the five default fonts for the screen, then the settings file over them when there
// is one, and bagLineHeight. Every field the file does not set keeps its default.
void InitSettings(Settings& settings, LetterTable& letters, const SettingsEnvironment& environment);

// Reads "Tavik2002.cfg", or "Rasterbok.cfg" when the first cannot be opened, from the program
// folder. True when a file was read; then the fields it holds are set and bagLineHeight
// follows bagFont. A file of another version than 7 is then written anew as version 7 under
// "Tavik2002.cfg". False (nothing changed, nothing written) when neither file opens, or the file
// opened has no whole version number or a version above 7.
bool LoadSettings(Settings& settings, LetterTable& letters, const SettingsEnvironment& environment);

// Writes "Tavik2002.cfg" as version 7 from the record, the letter table and the turn list's
// current column widths. The file is written beside it first and then replaces it, so a failed
// write leaves the previous file as it was. True when the new file is in place; the program
// itself ignores failure.
bool SaveSettings(const Settings& settings, const LetterTable& letters,
                  const SettingsEnvironment& environment);

// bagLineHeight = |bagFont.lfHeight| × 1.5, truncated toward zero.
void UpdateBagLineHeight(Settings& settings);

// The five default fonts, sized from the screen's full-screen client size.
void ApplyDefaultFonts(Settings& settings, int fullScreenWidth, int fullScreenHeight);

// Reads a settings file image into the record and the letter table, field by field as its
// version promises (a version of 1 or less is read as 1), and settles the column values. Returns
// the version read, or nothing (record and table untouched) when the image has no whole version
// number or a version above 7. Does not update bagLineHeight.
std::optional<std::int32_t> ParseSettingsFile(std::span<const std::uint8_t> bytes,
                                              Settings& settings, LetterTable& letters);

// The 603-byte version-7 image of the record and the letter table; columnValues are the six
// stored column values (minus the pixel widths).
std::vector<std::uint8_t> EncodeSettingsFile(
    const Settings& settings, const LetterTable& letters,
    const std::array<std::int32_t, TurnListColumns>& columnValues);

// Turns stored column values into what turnListColumnWidths holds after loading: zeros become
// the default shares 10, 27, 27, 13, 10, 15, and pixel widths (negative values) their share of
// 100 in proportion to their widths. Values beyond ±MaxColumnValue are read as 0.
std::array<std::int32_t, TurnListColumns> SettleColumnValues(
    std::array<std::int32_t, TurnListColumns> stored);

}  // namespace rasterbok
