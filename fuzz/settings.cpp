// Settings file loader: any bytes load without a crash, change the record only within the limits
// the loader promises, and what was loaded survives a save and a second load unchanged.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "files/settings_file.h"
#include "fuzz/fuzz_setup.h"

namespace {

using namespace rasterbok;
using namespace rasterbok::fuzz;

bool UsableOffset(const TextOffset& offset) {
  return std::isfinite(offset.x) && std::isfinite(offset.y) && std::abs(offset.x) <= MaxTextOffset &&
         std::abs(offset.y) <= MaxTextOffset;
}

bool UsableFont(const FontSpec& font) {
  // The terminator has to lie inside the fixed array; a name filling it completely would make a
  // reader of C strings run past its end.
  const bool terminated = std::find(font.lfFaceName.begin(), font.lfFaceName.end(), '\0') != font.lfFaceName.end();
  // Widened to 64 bits before taking the absolute value: the lowest 32-bit integer, -2147483648,
  // has no positive counterpart in 32 bits. Negative heights and widths pass within the same
  // limit.
  return terminated && std::abs(std::int64_t{font.lfHeight}) <= MaxFontDimension &&
         std::abs(std::int64_t{font.lfWidth}) <= MaxFontDimension;
}

// Everything the loader may set, except the column values (saved as pixel widths, not shares).
bool SameStoredFields(const Settings& a, const Settings& b) {
  // The bag line height is left out too: it is not compared here but recomputed by
  // UpdateBagLineHeight after a load.
  return a.coordinateFont == b.coordinateFont && a.wordFont == b.wordFont && a.letterValueFont == b.letterValueFont &&
         a.turnListFont == b.turnListFont && a.bagFont == b.bagFont && a.hideLetterValues == b.hideLetterValues &&
         a.coordinateOffset == b.coordinateOffset && a.wordOffset == b.wordOffset &&
         a.letterValueOffset == b.letterValueOffset && a.alphabeticDraw == b.alphabeticDraw &&
         a.blankSymbol == b.blankSymbol && a.signalDuration == b.signalDuration &&
         a.signalFrequency == b.signalFrequency;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings settings;
  ApplyDefaultFonts(settings, 1920, 1040);
  LetterTable letters = LetterPresetTable(LetterPreset::Nieuw);
  // Copied after the defaults are filled in, since these copies serve twice: as the state a
  // refused file must leave, and as the start of the second load.
  const Settings before = settings;
  const LetterTable lettersBefore = letters;

  std::optional<std::int32_t> version = ParseSettingsFile(std::span(data, size), settings, letters);
  if (!version) {
    // Column widths can be compared exactly here, because a refused file may not have changed them
    // at all.
    Require(SameStoredFields(settings, before) && settings.turnListColumnWidths == before.turnListColumnWidths &&
            letters == lettersBefore);
    return 0;
  }
  // Has to precede the bag line height check below, which judges the value derived from the loaded
  // fonts.
  UpdateBagLineHeight(settings);
  Require(*version <= SettingsFileVersion);
  for (const FontSpec* font :
       {&settings.coordinateFont, &settings.wordFont, &settings.letterValueFont, &settings.turnListFont,
        &settings.bagFont}) {
    Require(UsableFont(*font));
  }
  Require(UsableOffset(settings.coordinateOffset) && UsableOffset(settings.wordOffset) &&
          UsableOffset(settings.letterValueOffset));
  for (int i = 0; i < LetterKinds; ++i) {
    Require(letters.counts[i] >= 0 && letters.counts[i] <= MaxLetterEntry);
    Require(letters.values[i] >= 0 && letters.values[i] <= MaxLetterEntry);
  }
  // The product is taken before the integer division: for a limit of 5 this gives 7, whereas 3 / 2
  // first would give 5.
  Require(settings.bagLineHeight >= 0 && settings.bagLineHeight <= MaxFontDimension * 3 / 2);
  Require(settings.blankSymbol == '*' || settings.blankSymbol == '+');

  const std::vector<std::uint8_t> saved = EncodeSettingsFile(settings, letters, {});
  Require(saved.size() == SettingsFileSize);
  // Starts from the defaults, not from the loaded settings, so a changed field lost in saving or
  // reading shows up as a difference.
  Settings reloaded = before;
  LetterTable reloadedLetters = lettersBefore;
  // An empty optional never equals a number, so this also fails when the saved bytes are refused.
  // The input may carry a lower version, but the saved file must read as the current one.
  Require(ParseSettingsFile(saved, reloaded, reloadedLetters) == SettingsFileVersion);
  Require(SameStoredFields(reloaded, settings) && reloadedLetters == letters);
  return 0;
}
