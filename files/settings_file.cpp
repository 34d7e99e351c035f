/*
 * Keeps the settings and the letter table in a binary file of little-endian fields without
 * separators, where a field's place follows from the sizes of those before it. ParseSettingsFile
 * takes the fields in order through a FieldReader, the version number deciding how far the layout
 * goes, and EncodeSettingsFile writes the same order through a FileWriter. InitSettings fills in
 * default fonts before LoadSettings lets the file override them. A file of another version is
 * saved again after loading. The bag's line height is not stored, so it is worked out after each
 * load.
 */
#include "files/settings_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <system_error>

#include "files/file_output.h"
#include "files/native_file.h"

namespace rasterbok {
namespace {

// DoubleAt and FileWriter::Double copy the bit pattern of a double unchanged, so its format is the
// file's format.
static_assert(std::numeric_limits<double>::is_iec559, "the file stores offsets as IEEE 754 binary64");

// Column shares given to columns stored as 0; they total 102, unlike the built-in defaults.
constexpr std::array<std::int32_t, TurnListColumns> DefaultColumnShares{10, 27, 27, 13, 10, 15};
// Four bytes per entry, as Int32At reads and FileWriter::Int32 writes them.
constexpr std::size_t ColumnValuesSize = 4 * TurnListColumns;
constexpr std::size_t LetterArraySize = 4 * LetterKinds;

using Bytes = std::span<const std::uint8_t>;

// --- Decoding ---------------------------------------------------------------------------------

std::uint32_t Uint32At(Bytes bytes, std::size_t offset) {
  // Puts the value together lowest byte first, whatever the machine's byte order: 07 01 00 00
  // gives 263. The casts come before the shifts because a byte promoted to int could be shifted
  // into the sign bit. The caller makes sure that four bytes are there.
  return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::int32_t Int32At(Bytes bytes, std::size_t offset) {
  // Negative numbers are two's complement: FF FF FF FF gives -1.
  return static_cast<std::int32_t>(Uint32At(bytes, offset));
}

double DoubleAt(Bytes bytes, std::size_t offset) {
  // The low half comes first, as FileWriter::Double writes it.
  std::uint64_t bits = static_cast<std::uint64_t>(Uint32At(bytes, offset)) |
                       static_cast<std::uint64_t>(Uint32At(bytes, offset + 4)) << 32;
  return std::bit_cast<double>(bits);
}

// Hands out the file's fields one after the other. A field that is not there whole comes back
// empty, and so does every field after it.
class FieldReader {
 public:
  // Holds a view, not a copy: the file's bytes must outlive the reader and the fields it hands
  // out.
  explicit FieldReader(Bytes bytes) : bytes_(bytes) {}

  std::optional<Bytes> Take(std::size_t size) {
    // position_ never passes the size, so the subtraction cannot wrap. Moving to the end on
    // failure matters: with 10 bytes left a request for 16 fails, and a following request for 4
    // then fails too instead of reading a piece of the broken field.
    if (bytes_.size() - position_ < size) {
      position_ = bytes_.size();
      return std::nullopt;
    }
    Bytes field = bytes_.subspan(position_, size);
    position_ += size;
    return field;
  }

 private:
  Bytes bytes_;
  std::size_t position_ = 0;
};

bool WithinMagnitude(std::int32_t value, std::int64_t limit) {
  // Widened first, since the absolute value of the lowest int32 does not fit in an int32.
  return std::abs(static_cast<std::int64_t>(value)) <= limit;
}

// The font at the reader's position; nothing when it is not there whole or has a size no font
// can have. A face name without its NUL is cut at 31 characters.
std::optional<FontSpec> ReadFont(FieldReader& reader) {
  std::optional<Bytes> field = reader.Take(FontSpecFileSize);
  if (!field) return std::nullopt;
  Bytes bytes = *field;
  FontSpec font;
  // The offsets mirror FileWriter::Font: five int32 values at 0..19, eight single bytes at 20..27
  // and the face name from 28.
  font.lfHeight = Int32At(bytes, 0);
  font.lfWidth = Int32At(bytes, 4);
  font.lfEscapement = Int32At(bytes, 8);
  font.lfOrientation = Int32At(bytes, 12);
  font.lfWeight = Int32At(bytes, 16);
  font.lfItalic = bytes[20];
  font.lfUnderline = bytes[21];
  font.lfStrikeOut = bytes[22];
  font.lfCharSet = bytes[23];
  font.lfOutPrecision = bytes[24];
  font.lfClipPrecision = bytes[25];
  font.lfQuality = bytes[26];
  font.lfPitchAndFamily = bytes[27];
  std::copy_n(bytes.begin() + 28, font.lfFaceName.size(), font.lfFaceName.begin());
  if (std::find(font.lfFaceName.begin(), font.lfFaceName.end(), '\0') == font.lfFaceName.end()) {
    font.lfFaceName.back() = '\0';
  }
  // The field has already been taken, so a refused font still leaves the reader at the start of
  // the next field.
  if (!WithinMagnitude(font.lfHeight, MaxFontDimension) || !WithinMagnitude(font.lfWidth, MaxFontDimension)) {
    return std::nullopt;
  }
  return font;
}

void ReadFontInto(FieldReader& reader, FontSpec& font) {
  // A font that is missing or refused leaves the one already in place.
  if (std::optional<FontSpec> read = ReadFont(reader)) font = *read;
}

void ReadFlagInto(FieldReader& reader, bool& flag) {
  // A byte other than 0 counts as true, though FileWriter::Flag writes 1.
  if (std::optional<Bytes> field = reader.Take(1)) flag = (*field)[0] != 0;
}

// The eight bytes can also spell infinity or NaN, hence the test for a finite value.
bool UsableOffset(double value) { return std::isfinite(value) && std::abs(value) <= MaxTextOffset; }

void ReadOffsetInto(FieldReader& reader, TextOffset& offset) {
  std::optional<Bytes> field = reader.Take(16);
  if (!field) return;
  TextOffset read{DoubleAt(*field, 0), DoubleAt(*field, 8)};
  // Both coordinates are taken or neither, so one bad value does not mix a stored position with a
  // default one.
  if (UsableOffset(read.x) && UsableOffset(read.y)) offset = read;
}

void ReadInt32Into(FieldReader& reader, std::int32_t& value) {
  if (std::optional<Bytes> field = reader.Take(4)) value = Int32At(*field, 0);
}

// Letter counts or values; an entry outside 0..99 keeps what it was.
void ReadLetterArrayInto(FieldReader& reader, LetterArray& entries) {
  std::optional<Bytes> field = reader.Take(LetterArraySize);
  if (!field) return;
  for (int i = 0; i < LetterKinds; ++i) {
    std::int32_t value = Int32At(*field, 4 * static_cast<std::size_t>(i));
    // Judged per entry: a bad value costs its own letter and not the rest of the array.
    if (value >= 0 && value <= MaxLetterEntry) entries[i] = value;
  }
}

// --- Encoding ---------------------------------------------------------------------------------

class FileWriter {
 public:
  FileWriter() { bytes_.reserve(SettingsFileSize); }

  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Flag(bool value) { Byte(value ? 1 : 0); }
  void Uint32(std::uint32_t value) {
    // Lowest byte first, the counterpart of Uint32At: 263 goes out as 07 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(value >> shift));
  }
  void Int32(std::int32_t value) { Uint32(static_cast<std::uint32_t>(value)); }
  void Double(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    Uint32(static_cast<std::uint32_t>(bits));
    Uint32(static_cast<std::uint32_t>(bits >> 32));
  }
  void Offset(const TextOffset& offset) {
    Double(offset.x);
    Double(offset.y);
  }
  void Font(const FontSpec& font) {
    // This order is the file layout, which ReadFont reads back by fixed offsets.
    for (std::int32_t value : {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight}) {
      Int32(value);
    }
    for (std::uint8_t value : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                               font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily}) {
      Byte(value);
    }
    // Writes the full array, including what follows the NUL, so that the field keeps its fixed
    // size.
    for (char c : font.lfFaceName) Byte(static_cast<std::uint8_t>(c));
  }
  void Letters(const LetterArray& entries) {
    for (std::int32_t value : entries) Int32(value);
  }

  // Moves the buffer out, so it comes last in the use of a writer.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// --- Files ------------------------------------------------------------------------------------

// Up to maxBytes from the start of the file; nothing when it cannot be opened or is not a regular
// file (a pipe would never answer).
std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::filesystem::path& path, std::size_t maxBytes) {
  std::string read;
  // Bytes past maxBytes are left out, so a longer file is judged by its start.
  if (ReadRegularFile(path, maxBytes, read) != 0) return std::nullopt;
  return std::vector<std::uint8_t>(read.begin(), read.end());
}

std::array<std::int32_t, TurnListColumns> CurrentColumnValues(const SettingsEnvironment& environment) {
  std::array<std::int32_t, TurnListColumns> values{};
  if (!environment.turnListColumnWidth) return values;
  for (int column = 0; column < TurnListColumns; ++column) {
    // Pixel widths are stored negated, which is how SettleColumnValues tells them from shares. A
    // width of 0 or less is stored as 0, the same as when there is no callback to ask.
    values[column] = -std::max(environment.turnListColumnWidth(column), 0);
  }
  return values;
}

FontSpec MakeFont(std::int32_t height, std::int32_t width, std::int32_t weight, const char* face) {
  FontSpec font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfWeight = weight;
  SetFaceName(font, face);
  return font;
}

}  // namespace

// Turns stored values into shares: a negative value is a pixel width to be scaled, a positive one
// is kept, and 0 takes the default share. Stored widths of -50, -100, -100, -50, -50 and -50 total
// 400 pixels and become 12, 25, 25, 12, 12 and 12, as integer division cuts 12.5 to 12.
std::array<std::int32_t, TurnListColumns> SettleColumnValues(std::array<std::int32_t, TurnListColumns> stored) {
  for (std::int32_t& value : stored) {
    if (!WithinMagnitude(value, MaxColumnValue)) value = 0;
  }
  // With every value within ±MaxColumnValue none of the sums and products below leaves int32.
  std::array<std::int32_t, TurnListColumns> settled = stored;
  std::int32_t defaultSharesGiven = 0;
  std::int32_t storedSum = 0;
  for (int column = 0; column < TurnListColumns; ++column) {
    if (stored[column] == 0) {
      settled[column] = DefaultColumnShares[column];
      defaultSharesGiven += DefaultColumnShares[column];
    } else {
      storedSum += stored[column];
    }
  }
  const std::int32_t pixelTotal = -storedSum;
  // pixelTotal is the divisor below. When the stored values are all 0 it is 0 too, and the default
  // shares stand.
  if (pixelTotal > 0 && 100 - defaultSharesGiven > 0) {
    for (std::int32_t& value : settled) {
      // Two negative factors give a positive share: -100 * -100 / 400 = 25.
      if (value < 0) value = (value * -100) / pixelTotal;
    }
  }
  return settled;
}

// Returns the version as read, or nothing when the version number is incomplete or newer than this
// program's, with settings and letters untouched. A file that ends early still succeeds: fields it
// lacks keep the caller's values, so the caller has to fill in defaults first.
std::optional<std::int32_t> ParseSettingsFile(std::span<const std::uint8_t> bytes, Settings& settings,
                                              LetterTable& letters) {
  FieldReader reader(bytes);
  std::optional<Bytes> versionField = reader.Take(4);
  if (!versionField) return std::nullopt;
  const std::int32_t versionRead = Int32At(*versionField, 0);
  if (versionRead > SettingsFileVersion) return std::nullopt;
  // A number below 1 is read with the version 1 layout, yet returned as it was, so LoadSettings
  // sees that it differs and saves the file anew.
  const std::int32_t version = std::max(versionRead, 1);

  // Read into copies so that the caller's record changes only as a whole.
  Settings read = settings;
  LetterTable readLetters = letters;
  ReadFontInto(reader, read.coordinateFont);
  ReadFontInto(reader, read.wordFont);
  ReadFontInto(reader, read.letterValueFont);
  ReadFontInto(reader, read.turnListFont);
  ReadFlagInto(reader, read.hideLetterValues);
  ReadOffsetInto(reader, read.coordinateOffset);
  ReadOffsetInto(reader, read.wordOffset);
  ReadOffsetInto(reader, read.letterValueOffset);
  // Newer versions add their fields at the end, so these blocks follow one another in version
  // order. Leaving out a field or swapping two would shift the reading of what comes after.
  if (version >= 2) {
    if (std::optional<Bytes> field = reader.Take(ColumnValuesSize)) {
      std::array<std::int32_t, TurnListColumns> stored{};
      for (int column = 0; column < TurnListColumns; ++column) {
        stored[column] = Int32At(*field, 4 * static_cast<std::size_t>(column));
      }
      read.turnListColumnWidths = SettleColumnValues(stored);
    }
  }
  if (version >= 3) ReadFlagInto(reader, read.alphabeticDraw);
  if (version >= 4) {
    ReadFontInto(reader, read.bagFont);
  } else {
    // Files older than version 4 hold no bag font; the turn list's font read above takes its
    // place.
    read.bagFont = read.turnListFont;
  }
  if (version >= 5) {
    if (std::optional<Bytes> field = reader.Take(1)) {
      // The settings dialog offers only these two; any other byte would turn a letter into a
      // blank or put itself into saved games.
      const char symbol = static_cast<char>((*field)[0]);
      read.blankSymbol = symbol == '*' || symbol == '+' ? symbol : '*';
    }
  }
  if (version >= 6) {
    ReadLetterArrayInto(reader, readLetters.counts);
    ReadLetterArrayInto(reader, readLetters.values);
  }
  if (version >= 7) {
    ReadInt32Into(reader, read.signalDuration);
    ReadInt32Into(reader, read.signalFrequency);
  }
  settings = read;
  letters = readLetters;
  return versionRead;
}

std::vector<std::uint8_t> EncodeSettingsFile(const Settings& settings, const LetterTable& letters,
                                             const std::array<std::int32_t, TurnListColumns>& columnValues) {
  FileWriter out;
  out.Int32(SettingsFileVersion);
  out.Font(settings.coordinateFont);
  out.Font(settings.wordFont);
  out.Font(settings.letterValueFont);
  out.Font(settings.turnListFont);
  out.Flag(settings.hideLetterValues);
  out.Offset(settings.coordinateOffset);
  out.Offset(settings.wordOffset);
  out.Offset(settings.letterValueOffset);
  // These are the values CurrentColumnValues makes from the window, negated pixels, and not the
  // shares held in settings.turnListColumnWidths.
  for (std::int32_t value : columnValues) out.Int32(value);
  out.Flag(settings.alphabeticDraw);
  out.Font(settings.bagFont);
  out.Byte(static_cast<std::uint8_t>(settings.blankSymbol));
  out.Letters(letters.counts);
  out.Letters(letters.values);
  out.Int32(settings.signalDuration);
  out.Int32(settings.signalFrequency);
  return out.Take();
}

// Has to be called after bagFont changes, because bagLineHeight is derived from its height.
void UpdateBagLineHeight(Settings& settings) {
  // Working in double and capping at the int32 maximum keeps an extreme height from overflowing.
  // The sign is dropped: -16 gives 24, and 15 gives 22 after truncation.
  const double height = std::abs(static_cast<double>(settings.bagFont.lfHeight)) * 1.5;
  settings.bagLineHeight = static_cast<std::int32_t>(std::min(height, double{std::numeric_limits<std::int32_t>::max()}));
}

void ApplyDefaultFonts(Settings& settings, int fullScreenWidth, int fullScreenHeight) {
  // About the size of one board square.
  const auto cellWidth = static_cast<std::int32_t>((fullScreenWidth * 0.66 - 1.0) * 0.0625);
  // On a screen of 1920 by 1080 a square comes out as 79 wide (1266.2 * 0.0625 = 79.1) and 61 high
  // (1080 / 17.5 = 61.7).
  const auto cellHeight = static_cast<std::int32_t>(fullScreenHeight / 17.5);
  settings.coordinateFont = MakeFont((3 * cellHeight) / 5, cellWidth / 4, 700, "Courier New");
  // Multiplying before dividing loses less to truncation: 3 * 79 / 5 is 47, while 79 / 5 * 3 would
  // be 45.
  settings.wordFont = MakeFont(cellHeight, (3 * cellWidth) / 5, 700, "Courier New");
  settings.letterValueFont = MakeFont(cellHeight / 3, cellWidth / 3, 400, "Arial");
  settings.turnListFont = DefaultGuiFont();
  // Set before the copy to bagFont below, so that both fonts get this height, 15 on a screen 1080
  // high.
  settings.turnListFont.lfHeight = fullScreenHeight / 70;
  settings.bagFont = settings.turnListFont;
}

void InitSettings(Settings& settings, LetterTable& letters, const SettingsEnvironment& environment) {
  // The defaults go in first so that a field a damaged file cannot give keeps its default.
  ApplyDefaultFonts(settings, environment.fullScreenWidth, environment.fullScreenHeight);
  // LoadSettings sets the line height itself when it succeeds; otherwise it has to come from the
  // default bag font.
  if (!LoadSettings(settings, letters, environment)) UpdateBagLineHeight(settings);
}

bool LoadSettings(Settings& settings, LetterTable& letters, const SettingsEnvironment& environment) {
  // The first file that can be read decides. If its contents cannot be used the load fails,
  // without a try at the old name.
  for (const char* name : {SettingsFileName, OldSettingsFileName}) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileStart(environment.programFolder / name, SettingsFileSize);
    if (!bytes) continue;
    std::optional<std::int32_t> version = ParseSettingsFile(*bytes, settings, letters);
    if (!version) return false;
    UpdateBagLineHeight(settings);
    // Writes the current layout under the current name, also when the old name was read. A failed
    // save is ignored, since the settings themselves are loaded.
    if (*version != SettingsFileVersion) SaveSettings(settings, letters, environment);
    return true;
  }
  return false;
}

bool SaveSettings(const Settings& settings, const LetterTable& letters, const SettingsEnvironment& environment) {
  const std::vector<std::uint8_t> bytes = EncodeSettingsFile(settings, letters, CurrentColumnValues(environment));
  const std::filesystem::path target = environment.programFolder / SettingsFileName;
  // The file layer's replacement: flushed before the rename, the mode kept, and a pipe or device
  // in its place never replaced.
  if (!environment.writeFile) return ReplaceFile(target, std::string(bytes.begin(), bytes.end())) == 0;
  const std::filesystem::path temporary = environment.programFolder / TemporarySettingsFileName;
  const bool written = environment.writeFile(temporary, bytes);
  std::error_code error;
  if (written) {
    // The target changes at the rename, so a write that fails halfway leaves the existing settings
    // file as it was.
    std::filesystem::rename(temporary, target, error);
    if (!error) return true;
  }
  // Reached after a failed write or a failed rename. Clearing away the temporary file may fail as
  // well, which does not change the result.
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace rasterbok
