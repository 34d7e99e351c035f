/*
 * Checks how the players file is written, parsed and read, and how it follows a saved game. Lists
 * go out through WritePlayersFile and come back through ReadPlayersFile, or text goes straight to
 * ParsePlayersText; both fill a list the caller passes in and report by message. A refusal must
 * leave that list as it was, so the failure tests start from a filled one and compare it
 * afterwards. Tests that need a disk work in a TempFolder of their own.
 */
#include "files/players_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/file_output.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::ReadBytes;
using files_test::TempFolder;
using files_test::WriteBytes;

// The names are UTF-8 bytes. Two literals are split because a hex escape takes every hex digit
// after it: "\x9Fer" would swallow the e. The rows cover gaps, no answers at all, and five cells.
const std::vector<Player> Evening = {
    {"Ren\xC3\xA9", {"HEERSTEN A8v", "", "=72"}},
    {"Stra\xC3\x9F" "er", {}},
    {"\xD0\x96" "anna", {"", "a8v heerSTEN =0", "", "", "WOORD 8H"}},
};

TEST(PlayersFile, WrittenWithCrLfAndReadBackAsItWas) {
  TempFolder folder;
  const auto path = folder / "avond.spelers";
  // With four turns each row is padded to four cells, so the second player gets four bare tabs.
  // The fifth cell of the last row is still written.
  ASSERT_EQ(WritePlayersFile(path, Evening, 4), 0);
  EXPECT_EQ(ReadBytes(path),
            "Rasterbok spelers 1\r\n"
            "Ren\xC3\xA9\tHEERSTEN A8v\t\t=72\t\r\n"
            "Stra\xC3\x9F" "er\t\t\t\t\r\n"
            "\xD0\x96" "anna\t\ta8v heerSTEN =0\t\t\tWOORD 8H\r\n"
            "einde 3\r\n");
  // Equality also needs the padding dropped again: the first row has a fourth, empty cell in the
  // file but three answers in the list.
  std::vector<Player> read;
  const PlayersFileRead result = ReadPlayersFile(path, read);
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(read, Evening);  // the fifth cell, past the game's four turns, is kept
}

TEST(PlayersFile, ReadsLfLinesAByteOrderMarkAndShortLines) {
  std::vector<Player> read;
  EXPECT_EQ(ParsePlayersText("\xEF\xBB\xBFRasterbok spelers 1\nAnna\t=5\nBert\neinde 2\n", read), "");
  EXPECT_EQ(read, (std::vector<Player>{{"Anna", {"=5"}}, {"Bert", {}}}));
  // The last line may lack its line end, and zero players is a valid file that empties the
  // two-player list left by the parse above.
  EXPECT_EQ(ParsePlayersText("Rasterbok spelers 1\r\neinde 0", read), "");
  EXPECT_TRUE(read.empty());
}

TEST(PlayersFile, DamagedCutAndForeignFilesAreRefusedAndChangeNothing) {
  // The x behind these tabs fills the last cell, so the row cannot pass as 50 cells with empty
  // padding.
  const std::string tabs51(51, '\t');  // 51 cells after the name
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "geen spelersbestand (de eerste regel is niet \"Rasterbok spelers 1\")"},
      {"RONRCDT RONDT 8 D\n", "geen spelersbestand (de eerste regel is niet \"Rasterbok spelers 1\")"},
      {"Rasterbok spelers 2\neinde 0\n", "geen spelersbestand (de eerste regel is niet \"Rasterbok spelers 1\")"},
      {"Rasterbok spelers 1\nAnna\tHEERS", "het bestand is afgebroken (de regel \"einde\" ontbreekt)"},
      {"Rasterbok spelers 1\nAnna\t=5\nBert\neinde 3\n", "het bestand is onvolledig (\"einde 3\" maar 2 spelers)"},
      {"Rasterbok spelers 1\nAnna\neinde 1\nBert\n", "regel 3: tekst na de regel \"einde\""},
      {"Rasterbok spelers 1\nAnna" + tabs51 + "x\neinde 1\n", "regel 2: meer dan 50 beurten"},
      {"Rasterbok spelers 1\nAn\xE9\x61\neinde 1\n", "regel 2: geen geldige UTF-8-tekst"},
      {"Rasterbok spelers 1\n\xC0\xAF\neinde 1\n", "regel 2: geen geldige UTF-8-tekst"},
      {"Rasterbok spelers 1\n\tHEERSTEN A8v\neinde 1\n", "regel 2: geen geldige naam"},
      {"Rasterbok spelers 1\nAn\x01na\neinde 1\n", "regel 2: geen geldige naam"},
      {"Rasterbok spelers 1\nAnna\tA\x1b" "8\neinde 1\n", "regel 2: ongeldig teken in een antwoord"},
      {"Rasterbok spelers 1\nAnna\nAnna\neinde 2\n", "regel 3: de naam Anna staat er al"},
      {"Rasterbok spelers 1\neinde -1\n", "het bestand is afgebroken (de regel \"einde\" ontbreekt)"},
  };
  for (const Case& c : cases) {
    // A fresh filled list for each case, so a parser that cleared or half filled it would be
    // caught.
    std::vector<Player> players = Evening;
    EXPECT_EQ(ParsePlayersText(c.text, players), c.message) << c.text;
    EXPECT_EQ(players, Evening) << c.text;
  }
}

TEST(PlayersFile, AHundredMegabyteLineIsRefusedWithAMessage) {
  TempFolder folder;
  const auto path = folder / "groot.spelers";
  // 100 << 20 is 104,857,600 letters on one line, placed after a valid heading so that the length
  // is what gets refused.
  WriteBytes(path, "Rasterbok spelers 1\n" + std::string(100u << 20, 'A') + "\neinde 1\n");
  std::vector<Player> players = Evening;
  const PlayersFileRead result = ReadPlayersFile(path, players);
  EXPECT_NE(result.error, 0);
  EXPECT_EQ(result.message, "Spelersbestand " + path.string() + " niet gelezen: een regel is te lang");
  EXPECT_EQ(players, Evening);
}

TEST(PlayersFile, APipeIsRefusedAtOnceWithTheReason) {
  TempFolder folder;
  const auto path = folder / "pijp.spelers";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // nobody writes into it: a reader would wait for ever
  std::vector<Player> players = Evening;
  const PlayersFileRead result = ReadPlayersFile(path, players);
  EXPECT_EQ(result.message, "Spelersbestand " + path.string() + " niet gelezen: geen gewoon bestand");
  EXPECT_EQ(players, Evening);
}

// A write that fails halfway (the file size limit stops it as a full disk would) keeps the old file.
TEST(PlayersFile, AFailedWriteLeavesTheOldFileWhole) {
  TempFolder folder;
  const auto path = folder / "avond.spelers";
  ASSERT_EQ(WritePlayersFile(path, Evening, 4), 0);
  const std::string old = ReadBytes(path);
  std::vector<Player> many = Evening;
  // At over 40 bytes a row, 200 extra players far exceed the 1024 bytes allowed below.
  for (int i = 0; i < 200; ++i) many.push_back({"Speler " + std::to_string(i), {"HEERSTEN A8v"}});

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ kills the process by default; ignored, it lets the write fail with an error instead.
  // It must be ignored before the limit drops.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowering the soft limit alone lets the process raise it again afterwards without privileges.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int error = WritePlayersFile(path, many, 22);
  // The limit applies to the whole process, so it is restored before the checks and later tests
  // write anything.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_NE(error, 0);
  EXPECT_EQ(ReadBytes(path), old);
  // The sole entry is the old file: no half-written temporary file stays behind.
  EXPECT_EQ(files_test::FolderEntries(folder.Path()), (std::vector<std::string>{"avond.spelers"}));
}

TEST(PlayersFile, NamesAndCellsThatTheFileCannotHoldAreNotWritten) {
  TempFolder folder;
  // A tab would split the name into a name and a cell, a line feed would split the row, and a
  // player called "einde 0" would read back as the end line.
  EXPECT_NE(WritePlayersFile(folder / "a.spelers", {{"Anna\tB", {}}}, 22), 0);
  EXPECT_NE(WritePlayersFile(folder / "a.spelers", {{"Anna", {"A8v\nWOORD"}}}, 22), 0);
  EXPECT_NE(WritePlayersFile(folder / "a.spelers", {{"", {}}}, 22), 0);
  EXPECT_NE(WritePlayersFile(folder / "a.spelers", {{"einde 0", {}}}, 22), 0);
  EXPECT_TRUE(files_test::FolderEntries(folder.Path()).empty());
}

TEST(PlayersFile, LoadingAGameTakesItsPlayersFileOrKeepsThePlayersWithEmptyAnswers) {
  TempFolder folder;
  std::vector<Player> players = Evening;
  EXPECT_EQ(PlayersFilePath(folder / "avond.txt"), folder / "avond.spelers");
  // Without a players file there is no message: the names stay for the next game and the answers
  // go.
  EXPECT_EQ(LoadPlayersForGame(folder / "avond.txt", players).message, "");
  ASSERT_EQ(players.size(), Evening.size());
  for (std::size_t i = 0; i < players.size(); ++i) {
    EXPECT_EQ(players[i].name, Evening[i].name);
    EXPECT_TRUE(players[i].answers.empty());
  }
  WriteBytes(folder / "avond.spelers", "Rasterbok spelers 1\nAnna\t=5\neinde 1\n");
  EXPECT_EQ(LoadPlayersForGame(folder / "avond.txt", players).message, "");
  EXPECT_EQ(players, (std::vector<Player>{{"Anna", {"=5"}}}));
  WriteBytes(folder / "avond.spelers", "Rasterbok spelers 1\nAnna\t=5\n");
  const PlayersFileRead cut = LoadPlayersForGame(folder / "avond.txt", players);
  EXPECT_EQ(cut.message, "Spelersbestand " + (folder / "avond.spelers").string() +
                             " niet gelezen: het bestand is afgebroken (de regel \"einde\" ontbreekt)");
  // Unlike a missing file, a damaged one leaves the answers in place too.
  EXPECT_EQ(players, (std::vector<Player>{{"Anna", {"=5"}}}));
  EXPECT_EQ(ReadBytes(folder / "avond.spelers"), "Rasterbok spelers 1\nAnna\t=5\n");  // nothing overwritten
}

}  // namespace
}  // namespace rasterbok
