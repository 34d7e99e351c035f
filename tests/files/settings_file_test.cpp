/*
 * Checks the binary settings file: its byte layout, the reading of older, newer and damaged
 * versions, the choice between two file names, and writes that fail. Most tests build a Record,
 * encode it or cut it to an older version's size, load it through LoadSettings or InitSettings,
 * and compare the stored fields. LoadSettings lays a file over the record it is given, whereas
 * InitSettings first sets the defaults. Loading a version below 7 also writes a version-7 file.
 * The tests on files share a fixture that gives each its own program folder.
 */
#include "files/settings_file.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Size of a file of each version: every version appends fields to the one before.
constexpr std::size_t VersionSize[8] = {0, 293, 317, 318, 378, 379, 595, 603};

// A fixed screen size keeps the default font sizes the same on every machine, for example 1040 /
// 70 = 14 for the turn list.
constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1040;

// Gives each test a program folder that exists before it starts and is removed afterwards, with
// helpers that read and write raw bytes there.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    // Two random numbers in the name keep test processes that run at the same time out of each
    // other's folder.
    folder_ = fs::temp_directory_path() / ("rasterbok-settings-" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // With an error code remove_all reports trouble instead of throwing, so a failed clean-up does
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The two hooks, for column widths and for writing the file, start empty. Tests that need them
  // fill them in on their own copy; without the width hook the columns are saved as 0.
  SettingsEnvironment Environment() const { return {folder_, ScreenWidth, ScreenHeight, {}, {}}; }
  fs::path PathOf(const char* name) const { return folder_ / name; }

  void WriteFile(const char* name, const Bytes& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadFile(const char* name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // Reads to the end of the stream. A file that cannot be opened gives an empty result, not an
    // error.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char* name) const { return fs::exists(PathOf(name)); }

  fs::path folder_;
};

// The record as it stands at start-up: built-in defaults, the letter table of a new game.
struct Record {
  Settings settings;
  LetterTable letters = LetterPresetTable(LetterPreset::Nieuw);
};

Record Defaults() {
  Record record;
  // The fonts come first because the bag line height is derived from the bag font: 14 * 1.5 = 21.
  ApplyDefaultFonts(record.settings, ScreenWidth, ScreenHeight);
  UpdateBagLineHeight(record.settings);
  return record;
}

FontSpec Font(std::int32_t height, std::int32_t width, std::int32_t weight, const char* face, std::uint8_t flags) {
  // The one-byte fields get eight consecutive values and the two angles opposite signs, so swapped
  // or shifted fields show up in a comparison.
  FontSpec font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = 900;
  font.lfOrientation = -900;
  font.lfWeight = weight;
  font.lfItalic = flags;
  font.lfUnderline = flags + 1;
  font.lfStrikeOut = flags + 2;
  font.lfCharSet = flags + 3;
  font.lfOutPrecision = flags + 4;
  font.lfClipPrecision = flags + 5;
  font.lfQuality = flags + 6;
  font.lfPitchAndFamily = flags + 7;
  SetFaceName(font, face);
  // Set after the face name. Index 30 lies beyond the end of the longest name used here and before
  // the last byte, which must stay NUL.
  font.lfFaceName[30] = 'z';  // bytes after the NUL are kept as they stand
  return font;
}

FontSpec PlainFont(std::int32_t height, std::int32_t width, std::int32_t weight, const char* face) {
  // Fields not set here keep the defaults of FontSpec, which is what the built-in fonts are
  // expected to have.
  FontSpec font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfWeight = weight;
  SetFaceName(font, face);
  return font;
}

// Every stored field away from its default; offsets that binary64 holds exactly.
Record NonDefault() {
  // The bag line height is not stored and stays at its default of 21 here, although the bag font
  // changes to -300. Tests that load this record therefore expect 450 explicitly.
  Record record = Defaults();
  Settings& s = record.settings;
  // The last arguments lie ten apart, so the flag bytes of the five fonts (10 to 17, 20 to 27 and
  // so on) never overlap and a font read from the wrong place is noticed.
  s.coordinateFont = Font(-17, 5, 700, "Courier New", 10);
  s.wordFont = Font(31, 0, 400, "Times", 20);
  s.letterValueFont = Font(-9, 3, 100, "Arial", 30);
  s.turnListFont = Font(14, 0, 900, "Verdana", 40);
  s.bagFont = Font(-300, 12, 600, "Liberation Sans Narrow", 50);
  s.hideLetterValues = true;
  s.coordinateOffset = {0.25, -0.125};
  s.wordOffset = {0.5, 1.75};
  s.letterValueOffset = {-1.5, 0.625};
  s.alphabeticDraw = true;
  s.blankSymbol = '+';
  s.signalDuration = 300;
  // A negative frequency shows that the field is stored and read with its sign.
  s.signalFrequency = -880;
  for (int i = 0; i < LetterKinds; ++i) {
    // Counts run from 1 to 27 and values from 98 down to 72. The ranges do not meet, so exchanged
    // tables would show, and both stay under the 100 at which a count is refused.
    record.letters.counts[i] = i + 1;
    record.letters.values[i] = 98 - i;
  }
  return record;
}

void ExpectStoredFieldsEqual(const Record& got, const Record& want) {
  // Compared field by field, so a failure names the field. The bag line height is included
  // although it is not in the file, since loading has to work it out again.
  const Settings& a = got.settings;
  const Settings& b = want.settings;
  EXPECT_EQ(a.coordinateFont, b.coordinateFont);
  EXPECT_EQ(a.wordFont, b.wordFont);
  EXPECT_EQ(a.letterValueFont, b.letterValueFont);
  EXPECT_EQ(a.turnListFont, b.turnListFont);
  EXPECT_EQ(a.bagFont, b.bagFont);
  EXPECT_EQ(a.hideLetterValues, b.hideLetterValues);
  EXPECT_EQ(a.coordinateOffset, b.coordinateOffset);
  EXPECT_EQ(a.wordOffset, b.wordOffset);
  EXPECT_EQ(a.letterValueOffset, b.letterValueOffset);
  EXPECT_EQ(a.turnListColumnWidths, b.turnListColumnWidths);
  EXPECT_EQ(a.alphabeticDraw, b.alphabeticDraw);
  EXPECT_EQ(a.blankSymbol, b.blankSymbol);
  EXPECT_EQ(a.signalDuration, b.signalDuration);
  EXPECT_EQ(a.signalFrequency, b.signalFrequency);
  EXPECT_EQ(a.bagLineHeight, b.bagLineHeight);
  EXPECT_EQ(got.letters, want.letters);
}

// A file of the given version: the version-7 image cut to what that version holds.
Bytes FileOfVersion(const Record& record, int version, std::array<std::int32_t, TurnListColumns> columns = {}) {
  Bytes bytes = EncodeSettingsFile(record.settings, record.letters, columns);
  // Cutting works because later versions only append. Version 5, for instance, keeps 379 bytes and
  // so loses the letter table and the beep. The clamp keeps the index inside the table for numbers
  // outside 1 to 7.
  bytes.resize(VersionSize[std::clamp(version, 1, 7)]);
  std::uint32_t v = static_cast<std::uint32_t>(version);
  // The image was encoded as version 7, so its first four bytes are overwritten with the requested
  // number, lowest byte first.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
  return bytes;
}

void PutInt32(Bytes& bytes, std::size_t offset, std::int64_t value) {
  // The conversion wraps modulo 2^32, which gives the two's complement bytes: -1 becomes FF FF FF
  // FF.
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutDouble(Bytes& bytes, std::size_t offset, double value) {
  std::uint64_t bits;
  // Copies the bit pattern, so NaN and infinity can be planted too. The shifts then fix the byte
  // order whatever the machine's own order is.
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// --- The file's layout ----------------------------------------------------------------------

void ExpectInt32At(const Bytes& bytes, std::size_t offset, std::int64_t value) {
  // The same wrap as in PutInt32, so negative numbers can be given as they are.
  auto v = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bytes[offset + i], (v >> (8 * i)) & 0xFF) << "int32 " << value << " at offset " << offset;
  }
}

void ExpectDoubleAt(const Bytes& bytes, std::size_t offset, std::uint64_t bits) {
  // Takes the bit pattern instead of a double, so the expected bytes do not depend on how the test
  // itself converts a number.
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(bytes[offset + i], (bits >> (8 * i)) & 0xFF) << "binary64 at offset " << offset;
  }
}

void ExpectFontAt(const Bytes& bytes, std::size_t offset, const FontSpec& font) {
  // A font takes 60 bytes: five 4-byte numbers, eight single bytes from offset 20 and 32 bytes of
  // face name from offset 28.
  ExpectInt32At(bytes, offset + 0, font.lfHeight);
  ExpectInt32At(bytes, offset + 4, font.lfWidth);
  ExpectInt32At(bytes, offset + 8, font.lfEscapement);
  ExpectInt32At(bytes, offset + 12, font.lfOrientation);
  ExpectInt32At(bytes, offset + 16, font.lfWeight);
  const std::uint8_t flags[8] = {font.lfItalic,       font.lfUnderline,      font.lfStrikeOut, font.lfCharSet,
                                 font.lfOutPrecision, font.lfClipPrecision, font.lfQuality,   font.lfPitchAndFamily};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(bytes[offset + 20 + i], flags[i]) << "font byte at " << offset + 20 + i;
  for (std::size_t i = 0; i < 32; ++i) {
    // The cast matters where char is signed: a byte above 7F would otherwise compare as a negative
    // number.
    EXPECT_EQ(bytes[offset + 28 + i], static_cast<std::uint8_t>(font.lfFaceName[i])) << "face at " << offset + 28 + i;
  }
}

TEST_F(SettingsFileTest, SavedFileHasTheVersionSevenLayoutAtEveryOffset) {
  const Record record = NonDefault();
  SettingsEnvironment environment = Environment();
  // The last width is far above the 100000 that SettleColumnValues accepts: saving does not limit
  // it, loading does.
  const std::int32_t pixelWidths[TurnListColumns] = {40, 120, 115, 35, 25, 2000000};
  // Widths in pixels are stored negated. The sign later tells them from shares, which are
  // positive.
  environment.turnListColumnWidth = [&](int column) { return pixelWidths[column]; };
  ASSERT_TRUE(SaveSettings(record.settings, record.letters, environment));

  const Bytes bytes = ReadFile(SettingsFileName);
  ASSERT_EQ(bytes.size(), 603u);
  // Ties the encoder to the file that was really written, so the other tests may use
  // EncodeSettingsFile to build their input.
  EXPECT_EQ(bytes, EncodeSettingsFile(record.settings, record.letters, {-40, -120, -115, -35, -25, -2000000}));
  const Settings& s = record.settings;
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x07, 0x00, 0x00, 0x00}));
  ExpectFontAt(bytes, 4, s.coordinateFont);
  ExpectFontAt(bytes, 64, s.wordFont);
  ExpectFontAt(bytes, 124, s.letterValueFont);
  ExpectFontAt(bytes, 184, s.turnListFont);
  // Follows from 4 + 4 * 60 = 244. The single flag byte puts the doubles at odd offsets, since the
  // file has no padding.
  EXPECT_EQ(bytes[244], 1);
  ExpectDoubleAt(bytes, 245, 0x3FD0000000000000);  // 0.25
  ExpectDoubleAt(bytes, 253, 0xBFC0000000000000);  // -0.125
  ExpectDoubleAt(bytes, 261, 0x3FE0000000000000);  // 0.5
  ExpectDoubleAt(bytes, 269, 0x3FFC000000000000);  // 1.75
  ExpectDoubleAt(bytes, 277, 0xBFF8000000000000);  // -1.5
  ExpectDoubleAt(bytes, 285, 0x3FE4000000000000);  // 0.625
  // The six columns end at 293 + 24 = 317, where a version-2 file stops and the flag added by
  // version 3 stands.
  for (int column = 0; column < TurnListColumns; ++column) ExpectInt32At(bytes, 293 + 4 * column, -pixelWidths[column]);
  EXPECT_EQ(bytes[317], 1);
  ExpectFontAt(bytes, 318, s.bagFont);
  EXPECT_EQ(bytes[378], '+');
  for (int i = 0; i < LetterKinds; ++i) {
    // 27 counts of 4 bytes take 108 bytes, so the values start at 379 + 108 = 487 and the beep at
    // 595.
    ExpectInt32At(bytes, 379 + 4 * i, i + 1);
    ExpectInt32At(bytes, 487 + 4 * i, 98 - i);
  }
  ExpectInt32At(bytes, 595, 300);
  ExpectInt32At(bytes, 599, -880);
}

TEST_F(SettingsFileTest, DefaultsWithoutTurnListWriteZeroColumnsAndFalseFlags) {
  const Record record = Defaults();
  ASSERT_TRUE(SaveSettings(record.settings, record.letters, Environment()));
  const Bytes bytes = ReadFile(SettingsFileName);
  ASSERT_EQ(bytes.size(), 603u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x07, 0x00, 0x00, 0x00}));
  EXPECT_EQ(bytes[244], 0);
  // The default -0.05 has no exact binary form, so the stored bits pin down the nearest double.
  ExpectDoubleAt(bytes, 261 + 8, 0xBFA999999999999A);  // wordOffset y -0.05
  // With no turn list on screen there are no widths to store. The zeros make the next start use
  // the default shares.
  for (int column = 0; column < TurnListColumns; ++column) ExpectInt32At(bytes, 293 + 4 * column, 0);
  EXPECT_EQ(bytes[317], 0);
  EXPECT_EQ(bytes[378], '*');
  ExpectInt32At(bytes, 379 + 4 * LetterCode('E'), 18);
  ExpectInt32At(bytes, 487 + 4 * LetterCode('Q'), 10);
  ExpectInt32At(bytes, 595, 0);
  ExpectInt32At(bytes, 599, 0);
}

// --- Loading, saving and the two names -----------------------------------------------------------

TEST_F(SettingsFileTest, SavedValuesComeBackWithColumnsAsShares) {
  const Record saved = NonDefault();
  SettingsEnvironment environment = Environment();
  environment.turnListColumnWidth = [](int column) { return std::array{50, 100, 100, 40, 30, 60}[column]; };
  ASSERT_TRUE(SaveSettings(saved.settings, saved.letters, environment));

  // Left without fonts on purpose: InitSettings has to supply what the file does not.
  Record loaded;
  InitSettings(loaded.settings, loaded.letters, Environment());
  Record expected = saved;
  // The widths add up to 380, and each becomes its percentage rounded down: 50 * 100 / 380 = 13,
  // 100 * 100 / 380 = 26, 40 * 100 / 380 = 10.
  expected.settings.turnListColumnWidths = {13, 26, 26, 10, 7, 15};
  // The font height -300 counts without its sign: 300 * 1.5.
  expected.settings.bagLineHeight = 450;
  ExpectStoredFieldsEqual(loaded, expected);
}

TEST_F(SettingsFileTest, NoFileGivesScreenSizedDefaultFontsAndWritesNothing) {
  Record record;
  InitSettings(record.settings, record.letters, Environment());
  const Settings& s = record.settings;
  // CW = trunc((1920 * 0.66 - 1) / 16) = 79, CH = trunc(1040 / 17.5) = 59.
  EXPECT_EQ(s.coordinateFont, (PlainFont(35, 19, 700, "Courier New")));
  EXPECT_EQ(s.wordFont, (PlainFont(59, 47, 700, "Courier New")));
  EXPECT_EQ(s.letterValueFont, (PlainFont(19, 26, 400, "Arial")));
  // The default GUI font keeps its own face and weight; its height alone follows the screen.
  FontSpec guiFont = DefaultGuiFont();
  guiFont.lfHeight = 14;  // 1040 / 70
  EXPECT_EQ(s.turnListFont, guiFont);
  EXPECT_EQ(s.bagFont, guiFont);
  EXPECT_EQ(s.bagLineHeight, 21);
  // These are the untouched built-in shares. Columns stored as 0 in a file get 27 instead of 30 in
  // the second and third place, so the two sets tell whether columns were read.
  EXPECT_EQ(s.turnListColumnWidths, (std::array<std::int32_t, 6>{10, 30, 30, 13, 10, 15}));
  EXPECT_EQ(record.letters, LetterPresetTable(LetterPreset::Nieuw));
  // Defaults alone do not create a file; that waits for the first save.
  EXPECT_TRUE(fs::is_empty(folder_));
}

// A pipe under the new name would block the start for ever: it is passed over at once, as a file
// that cannot be opened is, and the old name is read.
TEST_F(SettingsFileTest, APipeAsSettingsFileIsPassedOverAtOnce) {
  ASSERT_EQ(mkfifo(PathOf(SettingsFileName).c_str(), 0600), 0);
  Record loaded = Defaults();
  // The old name does not exist yet, so nothing can be read and the answer is false.
  EXPECT_FALSE(LoadSettings(loaded.settings, loaded.letters, Environment()));
  WriteFile(OldSettingsFileName, FileOfVersion(NonDefault(), 7));
  EXPECT_TRUE(LoadSettings(loaded.settings, loaded.letters, Environment()));
  EXPECT_EQ(loaded.settings.blankSymbol, '+');
  // The pipe is not replaced either: a version-7 file under the old name gives no reason to write.
  EXPECT_TRUE(fs::is_fifo(PathOf(SettingsFileName)));
}

TEST_F(SettingsFileTest, NewNameWinsOverOldName) {
  Record newer = NonDefault();
  Record older = Defaults();
  // Both files now hold the same blank symbol; the fonts, offsets and letter table tell which one
  // was loaded.
  older.settings.blankSymbol = '+';
  WriteFile(SettingsFileName, FileOfVersion(newer, 7));
  WriteFile(OldSettingsFileName, FileOfVersion(older, 7));
  const Bytes olderBytes = ReadFile(OldSettingsFileName);

  Record loaded = Defaults();
  ASSERT_TRUE(LoadSettings(loaded.settings, loaded.letters, Environment()));
  // The file was built with columns 0, which load as these default shares.
  newer.settings.turnListColumnWidths = {10, 27, 27, 13, 10, 15};
  newer.settings.bagLineHeight = 450;
  ExpectStoredFieldsEqual(loaded, newer);
  EXPECT_EQ(ReadFile(OldSettingsFileName), olderBytes);
}

TEST_F(SettingsFileTest, OldNameAtVersionSevenIsReadNotRewrittenUntilSaved) {
  Record stored = NonDefault();
  WriteFile(OldSettingsFileName, FileOfVersion(stored, 7, {-100, -100, -100, -100, -100, -100}));

  Record loaded;
  InitSettings(loaded.settings, loaded.letters, Environment());
  EXPECT_EQ(loaded.settings.blankSymbol, '+');
  // Six equal widths give 100 * 100 / 600 = 16 each. Rounding down leaves the sum at 96, and the
  // rest is not handed out.
  EXPECT_EQ(loaded.settings.turnListColumnWidths, (std::array<std::int32_t, 6>{16, 16, 16, 16, 16, 16}));
  // A file already at version 7 needs no upgrade, so reading it under the old name leaves the new
  // name absent.
  EXPECT_FALSE(Exists(SettingsFileName));

  // The first save creates the new name, which is what the next start reads.
  loaded.settings.blankSymbol = '*';
  ASSERT_TRUE(SaveSettings(loaded.settings, loaded.letters, Environment()));
  Record next;
  InitSettings(next.settings, next.letters, Environment());
  // The old file still holds '+', so '*' can only come from the new name.
  EXPECT_EQ(next.settings.blankSymbol, '*');
  EXPECT_EQ(next.letters, stored.letters);
}

TEST_F(SettingsFileTest, OldNameAtVersionFiveIsRewrittenAsVersionSeven) {
  Record stored = NonDefault();
  // Version 5 ends after the blank symbol, so columns and symbol come from the file while the
  // letter table and the beep keep their defaults.
  WriteFile(OldSettingsFileName, FileOfVersion(stored, 5, {-50, -100, -100, -40, -30, -60}));
  const Bytes oldBytes = ReadFile(OldSettingsFileName);
  ASSERT_EQ(oldBytes.size(), 379u);

  Record loaded;
  InitSettings(loaded.settings, loaded.letters, Environment());
  EXPECT_EQ(loaded.settings.turnListColumnWidths, (std::array<std::int32_t, 6>{13, 26, 26, 10, 7, 15}));
  EXPECT_EQ(loaded.settings.blankSymbol, '+');
  EXPECT_EQ(loaded.letters, LetterPresetTable(LetterPreset::Nieuw));
  EXPECT_EQ(loaded.settings.signalDuration, 0);
  // The upgrade is written under the new name and the old file stays as it was.
  EXPECT_EQ(ReadFile(OldSettingsFileName), oldBytes);

  // Rewritten from what was loaded: the built-in letter table, no beep, columns 0.
  const Bytes rewritten = ReadFile(SettingsFileName);
  ASSERT_EQ(rewritten.size(), 603u);
  // The environment has no width hook, so the rewritten file holds zeros for the columns and not
  // the shares just loaded.
  EXPECT_EQ(rewritten, EncodeSettingsFile(loaded.settings, loaded.letters, {}));
  EXPECT_EQ(rewritten[0], 7);
  for (std::size_t offset = 293; offset < 317; ++offset) EXPECT_EQ(rewritten[offset], 0) << offset;
  ExpectInt32At(rewritten, 379 + 4 * LetterCode('E'), 18);
  for (std::size_t offset = 595; offset < 603; ++offset) EXPECT_EQ(rewritten[offset], 0) << offset;

  Record next;
  InitSettings(next.settings, next.letters, Environment());
  // As a result the second start shows the default shares instead of 13, 26, 26, 10, 7, 15.
  EXPECT_EQ(next.settings.turnListColumnWidths, (std::array<std::int32_t, 6>{10, 27, 27, 13, 10, 15}));
  Record expected = loaded;
  // The columns are the one expected difference between the two starts; everything else must
  // survive the rewrite.
  expected.settings.turnListColumnWidths = next.settings.turnListColumnWidths;
  ExpectStoredFieldsEqual(next, expected);
}

TEST_F(SettingsFileTest, VersionThreeTakesBagFontFromTurnListFont) {
  Record stored = NonDefault();
  // A version-3 file stops at 318 bytes, right before the bag font.
  WriteFile(SettingsFileName, FileOfVersion(stored, 3));
  Record loaded;
  InitSettings(loaded.settings, loaded.letters, Environment());
  EXPECT_EQ(loaded.settings.turnListFont, stored.settings.turnListFont);
  // The bag takes the turn list's font from the file, not the built-in default, so the user's
  // choice carries over.
  EXPECT_EQ(loaded.settings.bagFont, stored.settings.turnListFont);
  EXPECT_EQ(loaded.settings.bagLineHeight, 21);  // 14 * 1.5
  EXPECT_TRUE(loaded.settings.alphabeticDraw);
  EXPECT_EQ(loaded.settings.blankSymbol, '*');
  // Under the new name the upgrade replaces the file itself.
  EXPECT_EQ(ReadFile(SettingsFileName).size(), 603u);
}

TEST_F(SettingsFileTest, VersionOneKeepsDefaultColumnWidths) {
  Record stored = NonDefault();
  // The widths passed here fall away in the cut, since version 1 ends at byte 293 where the
  // columns would begin.
  WriteFile(SettingsFileName, FileOfVersion(stored, 1, {-50, -50, -50, -50, -50, -50}));
  Record loaded;
  InitSettings(loaded.settings, loaded.letters, Environment());
  EXPECT_EQ(loaded.settings.wordFont, stored.settings.wordFont);
  EXPECT_EQ(loaded.settings.letterValueOffset, stored.settings.letterValueOffset);
  // With no column fields at all the built-in shares stay as they are, including the two 30s that
  // zeros would turn into 27.
  EXPECT_EQ(loaded.settings.turnListColumnWidths, (std::array<std::int32_t, 6>{10, 30, 30, 13, 10, 15}));
  EXPECT_FALSE(loaded.settings.alphabeticDraw);
}

TEST_F(SettingsFileTest, NewerVersionIsLeftAloneAndOldNameNotTried) {
  Bytes newer = FileOfVersion(NonDefault(), 7);
  // Turns the version into 8 and adds one byte, as a later format that appends fields would look.
  newer[0] = 8;
  newer.push_back(0xAB);
  WriteFile(SettingsFileName, newer);
  WriteFile(OldSettingsFileName, FileOfVersion(NonDefault(), 7));

  Record loaded;
  InitSettings(loaded.settings, loaded.letters, Environment());
  // The old file holds NonDefault, so plain defaults prove that neither file was used.
  ExpectStoredFieldsEqual(loaded, Defaults());
  EXPECT_EQ(ReadFile(SettingsFileName), newer);
}

TEST_F(SettingsFileTest, FileIsInTheProgramFolderWhateverTheWorkingDirectory) {
  const fs::path elsewhere = folder_ / "games";
  fs::create_directory(elsewhere);
  const fs::path start = fs::current_path();
  // The working directory belongs to the whole process. It is put back before the checks, which
  // also lets TearDown remove this folder from outside it.
  fs::current_path(elsewhere);
  Record record = NonDefault();
  const bool saved = SaveSettings(record.settings, record.letters, Environment());
  Record loaded;
  const bool read = LoadSettings(loaded.settings, loaded.letters, Environment());
  fs::current_path(start);

  EXPECT_TRUE(saved);
  EXPECT_TRUE(read);
  EXPECT_EQ(loaded.settings.wordFont, record.settings.wordFont);
  EXPECT_TRUE(Exists(SettingsFileName));
  // A path taken relative to the working directory would have left its file here.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// --- Failed writes --------------------------------------------------------------------------

TEST_F(SettingsFileTest, FailedWriteKeepsThePreviousFile) {
  const Record previous = NonDefault();
  ASSERT_TRUE(SaveSettings(previous.settings, previous.letters, Environment()));
  const Bytes previousBytes = ReadFile(SettingsFileName);

  // The disk fills up halfway through the new file.
  SettingsEnvironment environment = Environment();
  // Stands in for the real write: it leaves half the bytes, 301 of 603, on disk and then reports
  // failure.
  environment.writeFile = [](const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
    return false;
  };
  const Record changed = Defaults();
  EXPECT_FALSE(SaveSettings(changed.settings, changed.letters, environment));
  // The new bytes must go to another name first. Writing straight over the settings file would
  // have destroyed it at this point.
  EXPECT_EQ(ReadFile(SettingsFileName), previousBytes);
  EXPECT_FALSE(Exists(TemporarySettingsFileName));
}

TEST_F(SettingsFileTest, SaveFailsQuietlyWhereNoFileCanBeMade) {
  const Record record = NonDefault();
  // A folder stands where the file should go.
  fs::create_directory(PathOf(SettingsFileName));
  // The entry inside makes the folder non-empty, so a plain remove or rename cannot clear it out
  // of the way.
  fs::create_directory(PathOf(SettingsFileName) / "inside");
  EXPECT_FALSE(SaveSettings(record.settings, record.letters, Environment()));
  EXPECT_TRUE(fs::is_directory(PathOf(SettingsFileName) / "inside"));
  // The temporary file has to be removed even when the failure comes at the last step, putting it
  // in place.
  EXPECT_FALSE(Exists(TemporarySettingsFileName));

  // The program folder is missing.
  SettingsEnvironment missing = Environment();
  missing.programFolder = folder_ / "gone";
  EXPECT_FALSE(SaveSettings(record.settings, record.letters, missing));
  // Saving does not create the program folder.
  EXPECT_FALSE(fs::exists(missing.programFolder));
}

// --- Column values, bag line ---------------------------------------------------------------------

TEST(SettleColumnValues, ZerosGetDefaultSharesPixelWidthsShareOfHundred) {
  // The smallest int32 has no positive counterpart, so negating it would overflow. The last case
  // uses it to show that it is set to 0 first.
  constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::array<std::int32_t, 6> stored;
    std::array<std::int32_t, 6> settled;
  };
  // S is minus the sum of the stored values and D the sum of the shares given to zeros (10 + 27 +
  // 13 + 10 = 60 in the second case). When S is above 0, a negative value v becomes -v * 100 / S
  // rounded down: with 5 and -100, S is 95 and 10000 / 95 gives 105. Positive shares stay as
  // stored.
  const Case cases[] = {
      {{-50, -100, -100, -40, -30, -60}, {13, 26, 26, 10, 7, 15}},  // S = 380
      {{0, -100, 0, 0, 0, -100}, {10, 50, 27, 13, 10, 50}},         // D = 60, S = 200
      {{0, 0, 0, 0, 0, 0}, {10, 27, 27, 13, 10, 15}},
      {{0, 0, 0, 0, 0, -7}, {10, 27, 27, 13, 10, 100}},
      {{20, 30, 30, 10, 10, 15}, {20, 30, 30, 10, 10, 15}},  // shares stay; S < 0
      {{5, -100, 0, 0, 0, 0}, {5, 105, 27, 13, 10, 15}},     // S = 95
      {{100, -100, 0, 0, 0, 0}, {100, -100, 27, 13, 10, 15}},  // S = 0: nothing converted
      // Beyond any real width: read as 0, so no arithmetic overflows.
      {{Min, -100000, 100001, -100001, 2147483647, -100}, {10, 99, 27, 13, 10, 0}},  // S = 100100
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettleColumnValues(c.stored), c.settled) << c.stored[0] << " " << c.stored[1] << " " << c.stored[5];
  }
}

TEST(UpdateBagLineHeight, HalfAgainTheFontHeightEitherSign) {
  struct Case {
    std::int32_t height;
    std::int32_t lineHeight;
  };
  // Halves are rounded down after the sign is dropped: 11 * 1.5 = 16.5 gives 16 and 13 * 1.5 =
  // 19.5 gives 19. For the smallest int32 the result would be 3221225472, so it is held at the
  // int32 maximum.
  const Case cases[] = {{-11, 16}, {13, 19}, {0, 0}, {-1, 1}, {std::numeric_limits<std::int32_t>::min(), 2147483647}};
  for (const Case& c : cases) {
    Settings settings;
    settings.bagFont.lfHeight = c.height;
    UpdateBagLineHeight(settings);
    EXPECT_EQ(settings.bagLineHeight, c.lineHeight) << c.height;
  }
}

// --- Damaged files ------------------------------------------------------------------------------

struct DamagedFile {
  const char* name;
  std::function<Bytes(Bytes)> damage;  // from the golden version-7 image
  // True as soon as the four version bytes are present, even when no field after them is whole.
  bool read;                            // LoadSettings' answer
  std::function<void(Record& expected)> expect;  // the defaults, changed to what is taken over
};

// The golden image's values that are taken over when the file holds them whole.
void TakeFonts(Record& r, int count) {
  const Record golden = NonDefault();
  // Listed in file order, so count is the number of fonts that lie whole before the cut. It must
  // not exceed four.
  FontSpec Settings::*const fonts[] = {&Settings::coordinateFont, &Settings::wordFont, &Settings::letterValueFont,
                                       &Settings::turnListFont};
  for (int i = 0; i < count; ++i) r.settings.*fonts[i] = golden.settings.*fonts[i];
}

void TakeUpToColumns(Record& r) {
  const Record golden = NonDefault();
  // Covers everything before the letter table, the bag font and blank symbol included. Cases that
  // are cut earlier call it and then set the later fields back.
  TakeFonts(r, 4);
  r.settings.hideLetterValues = true;
  r.settings.coordinateOffset = golden.settings.coordinateOffset;
  r.settings.wordOffset = golden.settings.wordOffset;
  r.settings.letterValueOffset = golden.settings.letterValueOffset;
  // The golden image holds columns 0, so these are the shares given to zeros.
  r.settings.turnListColumnWidths = {10, 27, 27, 13, 10, 15};
  r.settings.alphabeticDraw = true;
  r.settings.bagFont = golden.settings.bagFont;
  // Goes with the bag font taken over above: 300 * 1.5.
  r.settings.bagLineHeight = 450;
  r.settings.blankSymbol = '+';
}

void TakeAll(Record& r) {
  // Adds the fields of versions 6 and 7, so that a case with one bad value can start from the full
  // image.
  TakeUpToColumns(r);
  r.letters = NonDefault().letters;
  r.settings.signalDuration = 300;
  r.settings.signalFrequency = -880;
}

Bytes Cut(Bytes bytes, std::size_t size) {
  // Used with sizes below that of the image, where resize drops the tail.
  bytes.resize(size);
  return bytes;
}

TEST_F(SettingsFileTest, DamagedFilesLoseOnlyWhatIsDamaged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Each case damages the golden image and lists what must survive. Cuts follow the layout: 40
  // lies in the first font (4 to 63), 100 in the second (64 to 123), and 270 in the second half of
  // the word offset (269 to 276).
  const DamagedFile cases[] = {
      {"empty", [](Bytes) { return Bytes{}; }, false, [](Record&) {}},
      {"three bytes", [](Bytes b) { return Cut(b, 3); }, false, [](Record&) {}},
      {"version only", [](Bytes b) { return Cut(b, 4); }, true, [](Record&) {}},
      {"cut inside the first font", [](Bytes b) { return Cut(b, 40); }, true, [](Record&) {}},
      {"cut inside the second font", [](Bytes b) { return Cut(b, 100); }, true, [](Record& r) { TakeFonts(r, 1); }},
      {"cut inside an offset", [](Bytes b) { return Cut(b, 270); }, true,
       [](Record& r) {
         TakeFonts(r, 4);
         r.settings.hideLetterValues = true;
         // The word offset stays at its default as a pair, although its first number was still
         // whole in the file.
         r.settings.coordinateOffset = {0.25, -0.125};
       }},
      {"cut inside the columns", [](Bytes b) { return Cut(b, 300); }, true,
       [](Record& r) {
         TakeUpToColumns(r);
         // Byte 300 lies within the columns (293 to 316). A partly present group is dropped whole,
         // so the built-in shares stay and are not settled.
         r.settings.turnListColumnWidths = {10, 30, 30, 13, 10, 15};
         r.settings.alphabeticDraw = false;
         r.settings.bagFont = Defaults().settings.bagFont;
         r.settings.bagLineHeight = 21;
         r.settings.blankSymbol = '*';
       }},
      {"cut inside the bag font", [](Bytes b) { return Cut(b, 350); }, true,
       [](Record& r) {
         TakeUpToColumns(r);
         // The alphabetic flag at 317 is still in the file, but the bag font from 318 on is cut.
         // The version is 7, so the turn list font is not copied as it is for version 3.
         r.settings.bagFont = Defaults().settings.bagFont;
         r.settings.bagLineHeight = 21;
         r.settings.blankSymbol = '*';
       }},
      {"cut inside the letter counts", [](Bytes b) { return Cut(b, 450); }, true, TakeUpToColumns},
      {"cut inside the letter values", [](Bytes b) { return Cut(b, 500); }, true,
       [](Record& r) {
         TakeUpToColumns(r);
         // The counts end at 486 and are whole; the values, cut at 500, all keep their defaults.
         r.letters.counts = NonDefault().letters.counts;
       }},
      {"cut inside the beep frequency", [](Bytes b) { return Cut(b, 601); }, true,
       [](Record& r) {
         TakeAll(r);
         // Duration and frequency are separate fields: 595 to 598 is complete, 599 to 602 is not.
         r.settings.signalFrequency = 0;
       }},
      {"longer than version 7", [](Bytes b) { b.resize(5000, 0xEE); return b; }, true, TakeAll},
      {"garbage doubles",
       [=](Bytes b) {
         // One bad number in a pair costs the whole pair. The offsets hit are the first of the
         // coordinate pair, the second of the word pair and the first of the letter value pair;
         // 1e300 is finite but still refused as out of range.
         PutDouble(b, 245, nan);
         PutDouble(b, 269, -infinity);
         PutDouble(b, 277, 1e300);
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         r.settings.coordinateOffset = {0.5, 0.2};
         r.settings.wordOffset = {0.5, -0.05};
         r.settings.letterValueOffset = {0.8, 0.7};
       }},
      {"huge letter counts and values",
       [](Bytes b) {
         PutInt32(b, 379 + 4 * LetterCode('E'), 2147483647);
         PutInt32(b, 379 + 4 * LetterCode('Q'), -1);
         // 100 is the first count that is too large, given here next to the extremes.
         PutInt32(b, 379 + 4 * LetterCode('Z'), 100);
         PutInt32(b, 487 + 4 * 0, -5);
         PutInt32(b, 487 + 4 * LetterCode('A'), 99);
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         const LetterTable& nieuw = LetterPresetTable(LetterPreset::Nieuw);
         // Refused counts fall back letter by letter, so the other letters keep the counts from
         // the file.
         for (char letter : {'E', 'Q', 'Z'}) r.letters.counts[LetterCode(letter)] = nieuw.counts[LetterCode(letter)];
         r.letters.values[0] = 0;
         // A value of 99 is still accepted.
         r.letters.values[LetterCode('A')] = 99;
       }},
      {"huge column values",
       [](Bytes b) {
         // Written as -2147483647 - 1 because 2147483648 does not fit an int before the minus sign
         // is applied.
         for (int column = 0; column < 6; ++column) PutInt32(b, 293 + 4 * column, column == 1 ? -100 : -2147483647 - 1);
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         // Five columns read as 0 and get their default shares. The remaining width is the whole
         // of S, so it becomes 100 * 100 / 100 = 100.
         r.settings.turnListColumnWidths = {10, 100, 27, 13, 10, 15};
       }},
      {"font sizes no font has",
       [](Bytes b) {
         PutInt32(b, 4 + 0, -2147483647 - 1);  // coordinateFont height
         PutInt32(b, 318 + 4, 40000);          // bagFont width
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         // One impossible measure rejects the whole font; face, weight and flags are not mixed
         // with a default size.
         r.settings.coordinateFont = Defaults().settings.coordinateFont;
         r.settings.bagFont = Defaults().settings.bagFont;
         // The line height must follow the font really in use, not the refused one.
         r.settings.bagLineHeight = 21;
       }},
      {"face name without its NUL",
       [](Bytes b) {
         // The word font starts at 64 and its face name at 92, so this fills the 32 name bytes and
         // nothing else.
         std::fill(b.begin() + 64 + 28, b.begin() + 64 + 60, 'W');
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         r.settings.wordFont.lfFaceName.fill('W');
         // The last byte is forced to NUL, which costs one character but keeps the rest of the
         // font.
         r.settings.wordFont.lfFaceName[31] = '\0';
       }},
      {"a letter as blank symbol reads as '*'",
       [](Bytes b) {
         // 378 is the blank symbol's byte. A letter there could not be told from a real tile.
         b[378] = 'A';
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         r.settings.blankSymbol = '*';
       }},
      {"NUL as blank symbol reads as '*'",
       [](Bytes b) {
         b[378] = 0;
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         r.settings.blankSymbol = '*';
       }},
      {"a high byte as blank symbol reads as '*'",
       [](Bytes b) {
         b[378] = 0xE9;
         return b;
       },
       true,
       [](Record& r) {
         TakeAll(r);
         r.settings.blankSymbol = '*';
       }},
  };

  const Bytes golden = EncodeSettingsFile(NonDefault().settings, NonDefault().letters, {});
  for (const DamagedFile& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes damaged = c.damage(golden);
    WriteFile(SettingsFileName, damaged);
    // LoadSettings does not set defaults itself, so the record must hold them already; what the
    // file lacks shows through.
    Record loaded = Defaults();
    EXPECT_EQ(LoadSettings(loaded.settings, loaded.letters, Environment()), c.read);
    Record expected = Defaults();
    c.expect(expected);
    ExpectStoredFieldsEqual(loaded, expected);
    EXPECT_EQ(ReadFile(SettingsFileName), damaged) << "a version-7 or unreadable file is never rewritten";
  }
}

TEST_F(SettingsFileTest, VersionBelowOneIsReadAsOneAndRewritten) {
  for (std::int32_t version : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(version);
    // Laid out as version 1, after which the version number alone is changed.
    Bytes bytes = FileOfVersion(NonDefault(), 1);
    PutInt32(bytes, 0, version);
    // Written again each round, because the load of the previous round left a version-7 file under
    // this name.
    WriteFile(SettingsFileName, bytes);
    Record loaded = Defaults();
    ASSERT_TRUE(LoadSettings(loaded.settings, loaded.letters, Environment()));
    EXPECT_EQ(loaded.settings.letterValueFont, NonDefault().settings.letterValueFont);
    // The steps for old versions apply as well: the bag font is copied from the turn list font.
    EXPECT_EQ(loaded.settings.bagFont, NonDefault().settings.turnListFont);
    EXPECT_FALSE(loaded.settings.alphabeticDraw);
    // LoadSettings itself does the rewriting; no call to InitSettings or SaveSettings is needed.
    const Bytes rewritten = ReadFile(SettingsFileName);
    ASSERT_EQ(rewritten.size(), 603u);
    EXPECT_EQ(rewritten[0], 7);
  }
}

}  // namespace
}  // namespace rasterbok
