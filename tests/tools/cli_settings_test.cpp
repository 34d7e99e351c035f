/*
 * Runs the command-line tool on settings files built in memory and checks what its settings
 * command prints, field by field as "name = value" lines. The fixture holds one set of settings
 * and one letter table, Image turns them into the bytes of a file, and the tests write those bytes
 * either under a name they pass or into the program folder. The closing fileRead line tells stored
 * values from defaults, and comparing the bytes afterwards shows that reading changed nothing. The
 * last test covers paths that can't be opened as a settings file.
 */
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/settings_file.h"
#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Encodes a file, then stamps version over its first four bytes and keeps the first size bytes, so
// one encoder also serves for older, shorter files and for unsupported versions. size must not
// exceed the encoded length, since the end iterator is computed without a check.
std::string Image(const Settings& settings, const LetterTable& letters, std::int32_t version = 7,
                  std::size_t size = SettingsFileSize) {
  // The six negative numbers are column widths in pixels; the first test expects them back as 13
  // 26 26 10 7 15.
  std::vector<std::uint8_t> bytes = EncodeSettingsFile(settings, letters, {-50, -100, -100, -40, -30, -60});
  std::memcpy(bytes.data(), &version, 4);
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

class CliSettingsTest : public CliTest {
 protected:
  CliSettingsTest() {
    // The values are picked to differ from what a default would print, so a field that was skipped
    // shows up. The quotes and backslash in the face name exercise escaping, and 0.1 + 0.2 prints
    // as 0.30000000000000004 only if no digits are dropped.
    stored.wordFont.lfHeight = -20;
    stored.wordFont.lfWidth = 9;
    std::strcpy(stored.wordFont.lfFaceName.data(), "Odd \"Face\"\\");
    stored.wordOffset = {0.1 + 0.2, -0.05};
    stored.blankSymbol = '+';
    stored.alphabeticDraw = true;
    stored.bagFont.lfHeight = -15;
    stored.signalDuration = 250;
    letters.counts[0] = 3;
    // Q has code 17, so the 12 must appear as the eighteenth number of letterValues, index 0
    // coming first.
    letters.values[LetterCode('Q')] = 12;
  }
  Settings stored;
  LetterTable letters = LetterPresetTable(LetterPreset::Nieuw);
};

TEST_F(CliSettingsTest, PrintsEveryFieldOfAFileItNamesAndLeavesItAlone) {
  const std::string image = Image(stored, letters);
  WriteFile(folder / "mine.cfg", image);
  const ProcessResult r = Run({"settings", "mine.cfg"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  // A field added to or dropped from the printout changes this count.
  EXPECT_EQ(lines.size(), 26u);
  EXPECT_THAT(lines, Contains("wordFont = lfHeight -20, lfWidth 9, lfEscapement 0, lfOrientation 0, "
                              "lfWeight 0, lfItalic 0, lfUnderline 0, lfStrikeOut 0, lfCharSet 0, "
                              "lfOutPrecision 0, lfClipPrecision 0, lfQuality 0, lfPitchAndFamily 0, "
                              "lfFaceName \"Odd \\\"Face\\\"\\\\\""));
  EXPECT_THAT(lines, Contains("wordOffset = 0.30000000000000004 -0.05"));
  EXPECT_THAT(lines, Contains("coordinateOffset = 0.5 0.2"));
  EXPECT_THAT(lines, Contains("turnListColumnWidths = 13 26 26 10 7 15"));  // settled from pixel widths
  EXPECT_THAT(lines, Contains("alphabeticDraw = 1"));
  EXPECT_THAT(lines, Contains("blankSymbol = +"));
  EXPECT_THAT(lines, Contains("signalDuration = 250"));
  EXPECT_THAT(lines, Contains("bagLineHeight = 22"));
  EXPECT_THAT(lines, Contains("optimisationLoops = 1"));     // never stored: the default
  EXPECT_THAT(lines, Contains("replaceFirstBlank = 1"));
  EXPECT_THAT(lines, Contains("letterCounts = 3 6 2 2 5 18 2 3 2 4 2 3 3 3 10 6 2 1 5 5 5 3 2 2 1 1 2"));
  EXPECT_THAT(lines, Contains("letterValues = 0 1 3 5 2 1 4 3 4 1 4 3 3 3 1 1 3 12 2 2 2 4 4 5 8 8 4"));
  EXPECT_EQ(lines.back(), "fileRead = 1");
  EXPECT_EQ(ReadFile(folder / "mine.cfg"), image);
}

TEST_F(CliSettingsTest, ReadsTheProgramFolderAsAtStartUpWithoutRewritingAnOldFile) {
  // Only the older name, of version 5: read, and not brought up to version 7.
  const std::string old = Image(stored, letters, 5, 379);
  // The image is cut to 379 bytes, so the 250 set in the fixture must not come through as
  // signalDuration.
  WriteFile(home / "Rasterbok.cfg", old);
  ProcessResult r = Run({"settings"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_THAT(Lines(r.out), Contains("blankSymbol = +"));
  EXPECT_THAT(Lines(r.out), Contains("signalDuration = 0"));  // version 7 field: the default
  EXPECT_EQ(Lines(r.out).back(), "fileRead = 1");
  EXPECT_EQ(ReadFile(home / "Rasterbok.cfg"), old);
  EXPECT_FALSE(std::filesystem::exists(home / "Tavik2002.cfg"));
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(home), {}).size(), 2u);

  // With both names present only Tavik2002.cfg counts; one of version 8 is no file at all.
  WriteFile(home / "Tavik2002.cfg", Image(Settings{}, letters, 8));
  // Rasterbok.cfg still holds '+', so the '*' shows there is no falling back to it. The refused
  // file holds '*' as well, which is why fileRead is needed to tell it was not read.
  r = Run({"settings"});
  EXPECT_THAT(Lines(r.out), Contains("blankSymbol = *"));
  EXPECT_EQ(Lines(r.out).back(), "fileRead = 0");
}

TEST_F(CliSettingsTest, WithoutAFileTheDefaultsForTheHeadlessScreen) {
  const ProcessResult r = Run({"settings"});
  ASSERT_EQ(r.exitStatus, 0);
  EXPECT_THAT(Lines(r.out), Contains(HasSubstr("turnListFont = lfHeight 15, lfWidth 0")));
  EXPECT_THAT(Lines(r.out), Contains("turnListColumnWidths = 10 30 30 13 10 15"));
  EXPECT_EQ(Lines(r.out).back(), "fileRead = 0");
}

TEST_F(CliSettingsTest, AFileThatCannotBeOpenedIsStatusTwoWithTheReason) {
  std::filesystem::create_directory(folder / "map.cfg");
  // A pipe that nobody writes into would block a reader for ever.
  ASSERT_EQ(mkfifo((folder / "pijp.cfg").c_str(), 0600), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"missing.cfg", "bestand of map bestaat niet"},
      {"map.cfg", "is een map"},
      {"pijp.cfg", "geen gewoon bestand"},
  };
  for (const auto& [name, reason] : cases) {
    // Both commands must give the same exact message. No partij.txt is written here, so the
    // settings file has to be reported rather than the absent game.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"settings", name}, std::vector<std::string>{"analyse", "partij.txt", "--settings", name}}) {
      const ProcessResult r = Run(args);
      EXPECT_EQ(r.exitStatus, 2) << name;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, std::string("rasterbok-cli: kan het instellingenbestand ") + name + " niet openen (" + reason +
                           ")\n");
    }
  }
}

}  // namespace
}  // namespace rasterbok::testing
