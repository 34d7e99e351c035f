#include <sys/stat.h>
#ifndef _WIN32
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/file_output.h"
#include "files/file_set.h"
#include "files/html_export.h"
#include "files/players_file.h"
#include "files/result_page.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char ThreeTurns[] = "FRWKJEE WERKJE 8 D\nHEERSTN HEERSTEN E 6\nAEINRST\n";

// The names in folder but the lock file of the saves (file_set.h).
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != FolderLockName) names.push_back(entry.path().filename().string());
  }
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

// With the players file beside the game, save writes what "Bewaren" writes (SaveGameWithPlayers);
// --zonder-spelers the game alone, as before.
TEST_F(CliDutchTest, SaveWritesThePlayersAsBewarenDoes) {
  WriteFile(folder / "avond.txt", ThreeTurns);
  const std::string players = "Rasterbok spelers 1\r\nAnna\tWERKJE 8D\r\nBert\t=10\t=20\r\neinde 2\r\n";
  WriteFile(folder / "avond.spelers", players);
  const auto state = Loaded(ThreeTurns);
  std::vector<Player> club;
  ASSERT_EQ(ReadPlayersFile(folder / "avond.spelers", club).message, "");
  for (const std::string out : {"kopie.txt", "web/avond.htm", "los.html"}) {
    const ProcessResult r = Run({"save", "avond.txt", out});
    EXPECT_EQ(r.exitStatus, 0) << out << r.err;
  }
  rasterbok::TempFolder expected;
  ASSERT_EQ(SaveGameWithPlayers(*state, Settings{}, expected / "kopie.txt", false, club), 0);
  ASSERT_EQ(SaveGameWithPlayers(*state, Settings{}, expected / "avond.htm", false, club), 0);
  ASSERT_EQ(SaveGameWithPlayers(*state, Settings{}, expected / "los.html", false, club), 0);
  for (const char* name : {"kopie.txt", "kopie.spelers", "los.html", "los_uitslag.html"}) {
    EXPECT_EQ(ReadFile(folder / name), ReadFile(expected / name)) << name;
  }
  EXPECT_EQ(Names(folder / "web"),
            (std::vector<std::string>{"avond.htm", "avond1.htm", "avond2.htm", "avond_uitslag.html"}));
  for (const std::string& name : Names(folder / "web")) {
    EXPECT_EQ(ReadFile(folder / "web" / name), ReadFile(expected / name)) << name;
  }
  EXPECT_THAT(ReadFile(folder / "web" / "avond2.htm"), HasSubstr("<a href=\"avond_uitslag.html\">Uitslag</a>"));

  // Without the players: the old output, and the result page of the earlier save goes with it.
  ASSERT_EQ(Run({"save", "avond.txt", "alleen.txt", "--zonder-spelers"}).exitStatus, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "alleen.spelers"));
  ASSERT_EQ(Run({"save", "avond.txt", "web/avond.htm", "--zonder-spelers"}).exitStatus, 0);
  EXPECT_EQ(Names(folder / "web"), (std::vector<std::string>{"avond.htm", "avond1.htm", "avond2.htm"}));
  EXPECT_EQ(ReadFile(folder / "web" / "avond2.htm"), TextModeBytes(HtmlTurnPages(*state, Settings{}, "avond.htm", "avond")[2].text));

  // A players file that cannot be read stops the save before anything is written.
  WriteFile(folder / "avond.spelers", "Rasterbok spelers 1\nAnna\t=5\n");
  const ProcessResult broken = Run({"save", "avond.txt", "nieuw.txt"});
  EXPECT_EQ(broken.exitStatus, 2);
  EXPECT_EQ(broken.err, "rasterbok-cli: Spelersbestand avond.spelers niet gelezen: het bestand is afgebroken (de regel "
                        "\"einde\" ontbreekt)\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "nieuw.txt"));
}

// What analyse refuses, save refuses the same way and writes nothing; lines it could not read are
// told after the save, as analyse tells them.
TEST_F(CliDutchTest, SaveRefusesWhatAnalyseRefuses) {
  std::string randomBytes;
  for (int i = 0; i < 4000; ++i) randomBytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
  struct Case {
    const char* what;
    std::string text;
    int status;
    std::string err;
    bool written;
  };
  const std::vector<Case> cases = {
      {"random bytes", randomBytes, 2, "rasterbok-cli: spel.txt: geen beurten gelezen\n", false},
      {"text without a turn", "dit is geen spel\n", 2, "rasterbok-cli: spel.txt: geen beurten gelezen\n", false},
      {"an empty file: an empty game", "", 0, "", true},
      {"a line cut after the word", "FRWKJEE WERKJE 8 D\nHEERSTN HEERSTEN\nAEINRST\n", 1,
       "rasterbok-cli: Beurt 2: regel niet gelezen\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder / "uit");
    WriteFile(folder / "spel.txt", c.text);
    for (const char* out : {"uit/p.htm", "uit/p.txt"}) {
      const ProcessResult r = Run({"save", "spel.txt", out});
      EXPECT_EQ(r.exitStatus, c.status) << out;
      EXPECT_EQ(r.err, c.err) << out;
      EXPECT_EQ(std::filesystem::exists(folder / out), c.written) << out;
    }
  }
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

TEST_F(CliDutchTest, MissingOutputFoldersAreMade) {
  WriteFile(folder / "partij.txt", ThreeTurns);
  for (const std::string out : {"web/partij.htm", "nieuw/en/dieper/kopie.txt", "los/partij.html"}) {
    const ProcessResult r = Run({"save", "partij.txt", out});
    EXPECT_EQ(r.exitStatus, 0) << out << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / out)) << out;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "web/partij1.htm"));
  // A game that cannot be read makes no folder.
  EXPECT_EQ(Run({"save", "absent.txt", "leeg/kopie.txt"}).exitStatus, 2);
  EXPECT_FALSE(std::filesystem::exists(folder / "leeg"));
}

TEST_F(CliDutchTest, AFailedSaveOverwritesNothing) {
  WriteFile(folder / "partij.txt", ThreeTurns);
  // A folder where the file should go, and a file where its folder should go.
  std::filesystem::create_directory(folder / "bezet.txt");
  const ProcessResult r = Run({"save", "partij.txt", "bezet.txt"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_THAT(r.err, StartsWith("rasterbok-cli: kan bezet.txt niet schrijven"));
  EXPECT_EQ(Lines(r.err).size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "bezet.txt"));
  const ProcessResult blocked = Run({"save", "partij.txt", "partij.txt/web/kopie.htm"});
  EXPECT_EQ(blocked.exitStatus, 2);
  EXPECT_THAT(blocked.err, StartsWith("rasterbok-cli: kan de map partij.txt/web niet aanmaken ("));
  EXPECT_EQ(ReadFile(folder / "partij.txt"), ThreeTurns);

  // A chain whose second page cannot be written replaces no page of the last save.
  WriteFile(folder / "reeks.htm", "oud");
  WriteFile(folder / "reeks2.htm", "oud");
  std::filesystem::create_directory(folder / "reeks1.htm");
  const ProcessResult chain = Run({"save", "partij.txt", "reeks.htm"});
  EXPECT_EQ(chain.exitStatus, 2);
  EXPECT_EQ(chain.err, "rasterbok-cli: kan reeks1.htm niet schrijven (is een map)\n");
  EXPECT_EQ(ReadFile(folder / "reeks.htm"), "oud");
  EXPECT_EQ(ReadFile(folder / "reeks2.htm"), "oud");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"bezet.txt", "home", "partij.txt", "reeks.htm", "reeks1.htm",
                                                      "reeks2.htm"}));
}

// Outputs that are not regular files are written into or refused at once with the reason, and are
// never replaced by a file; inputs that are not regular files or hold an endless line are refused
// with the reason in words.
TEST_F(CliDutchTest, WhatIsNoRegularFileIsNeverReplacedAndEveryReasonIsInWords) {
  WriteFile(folder / "partij.txt", ThreeTurns);
  WriteFile(folder / "lang.txt", "");
  std::filesystem::resize_file(folder / "lang.txt", MaxTextLineBytes + 1);  // one line of zeros
  std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"save", "partij.txt", "."}, "kan . niet schrijven (is een map)"},
      {{"analyse", "lang.txt"}, "kan het spel lang.txt niet lezen (regel te lang)"},
  };
#ifndef _WIN32
  ASSERT_EQ(mkfifo((folder / "pijp.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink("nergens.htm", folder / "los.htm");
  refused.insert(refused.end(), {
      {{"save", "partij.txt", "pijp.txt"}, "kan pijp.txt niet schrijven (niemand leest uit de pijp)"},
      {{"save", "partij.txt", "los.htm"}, "kan los.htm niet schrijven (koppeling naar iets dat niet bestaat)"},
      {{"save", "pijp.txt", "kopie.txt"}, "kan het spel pijp.txt niet lezen (geen gewoon bestand)"},
      {{"analyse", "/dev/zero"}, "kan het spel /dev/zero niet lezen (geen gewoon bestand)"},
  });
#endif
  for (const auto& [args, message] : refused) {
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitStatus, 2) << args[2];
    EXPECT_EQ(r.err, "rasterbok-cli: " + message + "\n");
  }
#ifdef _WIN32
  GTEST_SKIP() << "the folder and the endless line are tested; named pipes, links, devices in a folder, /dev/zero "
                  "and /dev/stdout are POSIX only";
#else
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pijp.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder / "los.htm")));

  // The tool's own output, a pipe here, by the name that leads to it.
  const ProcessResult toOutput = Run({"save", "partij.txt", "/dev/stdout"});
  EXPECT_EQ(toOutput.exitStatus, 0) << toOutput.err;
  EXPECT_EQ(toOutput.out.rfind("FRWKJEE   WERKJE", 0), 0u) << toOutput.out;

  // A device of our own in the scratch folder, like /dev/null: written into, left in place.
  if (mknod((folder / "mynull").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod needs root";
  EXPECT_EQ(Run({"save", "partij.txt", "mynull"}).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_character_file(folder / "mynull"));
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"home", "lang.txt", "los.htm", "mynull", "partij.txt", "pijp.txt"}));
#endif
}

}  // namespace
}  // namespace rasterbok::testing
