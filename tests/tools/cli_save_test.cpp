#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/file_output.h"
#include "files/html_export.h"
#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char ThreeTurns[] = "FRWKJEE WERKJE 8 D\nHEERSTN HEERSTEN E 6\nAEINRST\n";

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(CliDutchTest, SaveWritesWhatSaveAsWritesForEachName) {
  WriteFile(folder / "partij.txt", ThreeTurns);
  const auto state = Loaded(ThreeTurns);
  const Settings settings;
  for (const std::string out : {"kopie.asc", "analyse.max", "pagina.html", "reeks.htm"}) {
    const ProcessResult r = Run({"save", "partij.txt", out});
    EXPECT_EQ(r.exitStatus, 0) << out << r.err;
    EXPECT_EQ(r.out, "") << out;
  }
  EXPECT_EQ(ReadFile(folder / "kopie.asc"), TextModeBytes(GameText(*state, settings, {})));
  EXPECT_EQ(ReadFile(folder / "analyse.max"), TextModeBytes(GameText(*state, settings, {true, false})));
  EXPECT_EQ(ReadFile(folder / "pagina.html"), TextModeBytes(HtmlPageText(*state, settings)));
  const std::vector<HtmlTurnPage> pages = HtmlTurnPages(*state, settings, "reeks.htm", "reeks");
  ASSERT_EQ(pages.size(), 3u);
  for (const HtmlTurnPage& page : pages) {
    EXPECT_EQ(ReadFile(folder / page.path.filename()), TextModeBytes(page.text)) << page.path;
  }
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"analyse.max", "home", "kopie.asc", "pagina.html", "partij.txt",
                                                      "reeks.htm", "reeks1.htm", "reeks2.htm"}));

  // --showmore reaches the listing.
  ASSERT_EQ(Run({"save", "partij.txt", "meer.max", "--showmore"}).exitStatus, 0);
  EXPECT_EQ(ReadFile(folder / "meer.max"), TextModeBytes(GameText(*state, settings, {true, true})));
}

// Names outside ASCII on the command line, among them letters beyond the ANSI code page (on
// Windows the tool reads its command line in UTF-16): game and pages under exactly those names.
TEST_F(CliDutchTest, NamesOutsideAsciiReachTheFilesWhole) {
  const std::string game = "Erd\xC5\x91s \xC3\xA9\xC3\xA9n.txt";  // Erdős één
  const std::string pages = "\xC5\x92uvre \xE2\x82\xAC.htm";      // Œuvre €
  const auto path = [this](const std::string& name) { return folder / std::u8string(name.begin(), name.end()); };
  WriteFile(path(game), ThreeTurns);
  const ProcessResult r = Run({"save", game, pages});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto state = Loaded(ThreeTurns);
  const std::vector<HtmlTurnPage> expected =
      HtmlTurnPages(*state, Settings{}, path(pages), "\xC5\x92uvre \xE2\x82\xAC");
  ASSERT_EQ(expected.size(), 3u);
  for (const HtmlTurnPage& page : expected) {
    EXPECT_EQ(ReadFile(page.path), TextModeBytes(page.text)) << page.path.u8string().size();
  }
  const ProcessResult missing = Run({"analyse", "\xC5\x91.txt"});
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_THAT(missing.err, HasSubstr("kan het spel \xC5\x91.txt niet lezen"));
}

TEST_F(CliDutchTest, SavedGameFileAnalysesToTheSameTurnList) {
  WriteFile(folder / "partij.txt", ThreeTurns);
  const ProcessResult original = Run({"analyse", "partij.txt"});
  ASSERT_EQ(Run({"save", "partij.txt", "kopie.txt"}).exitStatus, 0);
  const ProcessResult copy = Run({"analyse", "kopie.txt"});
  ASSERT_EQ(copy.exitStatus, 0) << copy.err;
  EXPECT_EQ(copy.out, original.out);
  EXPECT_THAT(copy.out, HasSubstr("2\tHEERSTN\tHEERSTEN\tE6\tV\t"));
}

TEST_F(CliDutchTest, BlankStaysKeepsALaidBlankABlankOnTheBoard) {
  WriteFile(folder / "partij.txt", "FRWKJE* WERKJe 8 D\n");
  ASSERT_EQ(Run({"save", "partij.txt", "gewoon.txt"}).exitStatus, 0);
  ASSERT_EQ(Run({"save", "partij.txt", "blijft.txt", "--blank-stays"}).exitStatus, 0);
  // Row 8 of the board picture: the blank was exchanged for an E of the bag, or stayed.
  EXPECT_THAT(ReadFile(folder / "gewoon.txt"), HasSubstr("          W  E  R  K  J  E                   \r\n"));
  EXPECT_THAT(ReadFile(folder / "blijft.txt"), HasSubstr("          W  E  R  K  J (E)                  \r\n"));
}

TEST_F(CliDutchTest, AFailedSaveOverwritesNothing) {
  WriteFile(folder / "partij.txt", ThreeTurns);
  // A folder where the file should go, and a missing folder.
  std::filesystem::create_directory(folder / "bezet.txt");
  for (const std::string out : {"bezet.txt", "nergens/kopie.txt"}) {
    const ProcessResult r = Run({"save", "partij.txt", out});
    EXPECT_EQ(r.exitStatus, 2) << out;
    EXPECT_THAT(r.err, StartsWith("rasterbok-cli: kan " + out + " niet schrijven"));
    EXPECT_EQ(Lines(r.err).size(), 1u);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "bezet.txt"));

  // A chain whose second page cannot be written leaves the earlier pages of the last save.
  WriteFile(folder / "reeks.htm", "oud");
  WriteFile(folder / "reeks2.htm", "oud");
  std::filesystem::create_directory(folder / "reeks1.htm");
  const ProcessResult chain = Run({"save", "partij.txt", "reeks.htm"});
  EXPECT_EQ(chain.exitStatus, 2);
  EXPECT_THAT(chain.err, HasSubstr("reeks1.htm niet schrijven"));
  EXPECT_EQ(ReadFile(folder / "reeks.htm"), "oud");
  EXPECT_EQ(ReadFile(folder / "reeks2.htm"), "oud");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"bezet.txt", "home", "partij.txt", "reeks.htm", "reeks1.htm",
                                                      "reeks2.htm"}));
}

}  // namespace
}  // namespace rasterbok::testing
