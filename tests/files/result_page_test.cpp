/*
 * Checks the result page of a club evening, from scoring each player's answers against a
 * three-turn game to the bytes that end up in a folder. The page tests score the evening first and
 * hand the filled results to the page writer, since that text is built from results and does no
 * saving. The save tests then compare each written file with the text built in memory, passed
 * through TextModeBytes because pages are built with bare line feeds and stored with CR LF. The
 * last tests save over existing files, to show what is removed, what stays and that a failed save
 * changes nothing.
 */
#include "files/result_page.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/file_output.h"
#include "files/html_export.h"
#include "files/players_file.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::FolderEntries;
using files_test::ReadBytes;
using files_test::TempFolder;

// Each line gives the rack, the word and its place. The later words lean on the first: KGM
// downward from C7 sets its G before RONDT, and DOORZEND downward from G1 ends on the D of RONDT.
// The turns score 20, 26 and 66, so 112 is the full total behind the ranking figures below.
GameState ThreeTurns() {
  return files_test::GameFromLines({"RONRCDT RONDT 8 D", "JNMGNEK KGM C 7", "OZENRDO DOORZEND G 1"}, DutchWordList());
}

// The first player finds the top each turn and has a name with markup and a letter that ISO 8859-1
// holds; the second has a letter outside that set and gives bare scores such as "=10". The third
// has an empty answer and a refused one. The second name is split into two literals because the e
// of "enja" is a hex digit and would otherwise be read as part of the \x96 escape.
const std::vector<Player> Club = {
    {"Ren\xC3\xA9 <b>&", {"RONDT 8D", "KGM C7", "DOORZEND G1"}},
    {"\xD0\x96" "enja", {"=10", "KGM 7C", "=66"}},
    {"Anna", {"RONDT D8h", "", "DOORZEND A1h"}},
};

TEST(ResultPage, HeadingRankingGridNotesAndMissesInTheSinglePagesEncoding) {
  const GameState game = ThreeTurns();
  EveningResults results;
  ScoreEvening(game, Settings{}, Club, results);
  // The heading's name holds markup and U+0152, which ISO 8859-1 lacks, so it must come out as
  // &#338; in both title and heading.
  const std::string page = ResultPageText(Club, results, {"Avond <3> \xC5\x92", CalendarDate{2024, 3, 15}});

  EXPECT_TRUE(page.starts_with("<HTML><HEAD><meta HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
                               "<TITLE>Rasterbok uitslag Avond &lt;3&gt; &#338;</TITLE>"));
  EXPECT_TRUE(page.ends_with("</BODY></HTML>\n"));
  // The game's name escaped, the date in Dutch.
  EXPECT_NE(page.find("<BODY>\n<h1>Uitslag Avond &lt;3&gt; &#338;</h1>\n<p class=\"datum\">15 maart 2024</p>\n"),
            std::string::npos);
  // The print style sheet: A4 portrait, the ranking on a page of its own.
  EXPECT_NE(page.find("@page {size: A4 portrait; margin: 12mm}"), std::string::npos);
  // Both the current and the older CSS property are expected, so that browsers knowing just one of
  // them still break the page.
  EXPECT_NE(page.find("#uitslag {break-after: page; page-break-after: always}"), std::string::npos);
  EXPECT_NE(page.find("td {text-align: right;"), std::string::npos);  // numbers right, names left
  // René as ISO 8859-1, the markup of the name escaped, Ж as a character reference.
  EXPECT_NE(page.find("<td>1</td><td class=naam>Ren\xE9 &lt;b&gt;&amp;</td><td>112</td><td>0</td><td>100,0</td>"
                      "<td>3</td>"),
            std::string::npos);
  // 10 + 0 + 66 = 76, which is 36 short of 112 and 67,9 percent of it. The last column counts
  // tops: only the 66 equals its turn's best score.
  EXPECT_NE(page.find("<td>2</td><td class=naam>&#1046;enja</td><td>76</td><td>-36</td><td>67,9</td><td>1</td>"),
            std::string::npos);
  // Only RONDT counts: 20 of 112 is 17,9 percent, and 20 - 112 = -92.
  EXPECT_NE(page.find("<td>3</td><td class=naam>Anna</td><td>20</td><td>-92</td><td>17,9</td><td>1</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td class=naam>Top</td><td>20</td><td>26</td><td>66</td></tr></thead>"), std::string::npos);
  // Each cell the word and the score; a refusal's reason a numbered note under the grid, in
  // reading order. "7C" is the game file's horizontal square: KGM across row 7 makes GR downward.
  EXPECT_NE(page.find("<td class=naam>&#1046;enja</td><td>10</td>"
                      "<td class=geweigerd>KGM<br>0<sup>1</sup></td>"
                      "<td class=top>66</td></tr>"),
            std::string::npos);
  // The empty answer gives a plain 0 without a note, so it takes no number and the refusal after
  // it is note 2.
  EXPECT_NE(page.find("<td class=naam>Anna</td><td class=top>RONDT<br>20</td><td>0</td>"
                      "<td class=geweigerd>DOORZEND<br>0<sup>2</sup></td></tr>"),
            std::string::npos);
  // DOORZEND across from A1 touches nothing and needs two D's, while the rack OZENRDO has one. The
  // played word borrows its second D from the board.
  EXPECT_NE(page.find("<ol id=\"redenen\">\n"
                      "<li>Beurt 2, &#1046;enja: Kruisend woord GR werd niet gevonden in de woordenlijst</li>\n"
                      "<li>Beurt 3, Anna: Letter 'D' werd niet getrokken</li>\n</ol>"),
            std::string::npos);
  EXPECT_NE(page.find("<table id=\"legenda\""), std::string::npos);
  // The test above has already pinned the reasons list. Without that, a missing list would give
  // npos, the largest value, and this comparison would still hold.
  EXPECT_LT(page.find("<table id=\"legenda\""), page.find("<ol id=\"redenen\">"));
  // The figure in brackets is what the player missed: 20 for the top less the 10 claimed.
  EXPECT_NE(page.find("<b>&#1046;enja</b><br>\nBeurt 1, score: 20 (+10), woord(en): "), std::string::npos);
  // An empty or refused answer misses the whole top score. DOORZEND is named twice because it
  // scores 66 both ending on the D at G8 and starting from it. The closing tag shows that nothing
  // follows the last player.
  EXPECT_NE(page.find("<b>Anna</b><br>\nBeurt 2, score: 26 (+26), woord(en): KGM (C, 7) <br>\n"
                      "Beurt 3, score: 66 (+66), woord(en): DOORZEND (G, 1) DOORZEND (G, 8) <br>\n</BODY>"),
            std::string::npos);
  EXPECT_NE(page.find("<b>Ren\xE9 &lt;b&gt;&amp;</b><br>\n<br>"), std::string::npos);  // no misses
  EXPECT_EQ(page.find('\r'), std::string::npos);
  // 0xC3 is the first UTF-8 byte of the accented letter in the first name. The cast is needed
  // where char is signed, as the byte would then be negative and never equal 0xC3.
  for (char c : page) EXPECT_NE(static_cast<unsigned char>(c), 0xC3) << "UTF-8 left in the page";
}

TEST(ResultPage, DatesAreReadWholeAndWrittenInDutch) {
  EXPECT_EQ(ParseCalendarDate("2024-03-15"), (CalendarDate{2024, 3, 15}));
  EXPECT_EQ(ParseCalendarDate("2024-02-29"), (CalendarDate{2024, 2, 29}));
  // Some of these have the right form but name no day: 1900 is divisible by 100 and not by 400, so
  // it had no 29 February. The others break the form; "+024-03-15" has the right length but a sign
  // where a digit belongs.
  for (const char* bad : {"2023-02-29", "1900-02-29", "2024-13-01", "2024-04-31", "2024-00-10", "0000-01-01",
                          "2024-3-15", "2024/03/15", "2024-03-15x", "", "15-03-2024", "+024-03-15"}) {
    EXPECT_EQ(ParseCalendarDate(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ParseCalendarDate("2000-02-29"), (CalendarDate{2000, 2, 29}));
  EXPECT_EQ(DutchDateText({2027, 1, 4}), "4 januari 2027");
  EXPECT_EQ(DutchDateText({1999, 12, 31}), "31 december 1999");

  TempFolder folder;
  files_test::WriteBytes(folder / "avond.txt", "x");
  const std::time_t now = std::time(nullptr);
  // localtime returns a shared buffer, so its value is copied at once. tm_year counts from 1900
  // and tm_mon from 0, hence the additions in the comparison below.
  const std::tm local = *std::localtime(&now);
  const std::optional<CalendarDate> changed = FileModificationDate(folder / "avond.txt");
  ASSERT_TRUE(changed.has_value());
  // Written just now: today, unless midnight passed in between.
  EXPECT_EQ(changed->year * 10000 + changed->month * 100 + changed->day,
            (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
  EXPECT_EQ(FileModificationDate(folder / "absent.txt"), std::nullopt);
}

// Comparing the folder listings first catches an extra file, such as an empty players file or
// result page, that comparing contents alone would miss.
TEST(ResultPage, WithoutPlayersEverySaveIsTheSaveOfTheGameAlone) {
  const GameState game = ThreeTurns();
  for (const char* name : {"avond.txt", "avond.htm", "avond.html", "avond.max"}) {
    TempFolder plain;
    TempFolder withNone;
    ASSERT_EQ(SaveGame(game, Settings{}, plain / name, false), 0);
    ASSERT_EQ(SaveGameWithPlayers(game, Settings{}, withNone / name, false, {}), 0);
    const std::vector<std::string> files = FolderEntries(plain.Path());
    ASSERT_EQ(FolderEntries(withNone.Path()), files) << name;
    for (const std::string& file : files) EXPECT_EQ(ReadBytes(withNone / file), ReadBytes(plain / file)) << file;
  }
}

TEST(ResultPage, SavingWithPlayersWritesThePlayersFileOrTheResultPageAndTheLink) {
  const GameState game = ThreeTurns();
  TempFolder folder;
  ASSERT_EQ(SaveGameWithPlayers(game, Settings{}, folder / "avond.txt", false, Club), 0);
  std::vector<Player> read;
  EXPECT_EQ(ReadPlayersFile(folder / "avond.spelers", read).message, "");
  EXPECT_EQ(read, Club);

  ASSERT_EQ(SaveGameWithPlayers(game, Settings{}, folder / "web page.htm", false, Club), 0);
  const std::vector<HtmlTurnPage> chain = HtmlTurnPages(game, Settings{}, folder / "web page.htm", "web page");
  // Only the last page of the chain may differ from a save without players. Writing k + 1 < size
  // keeps the bound from wrapping round if the chain were empty.
  for (std::size_t k = 0; k + 1 < chain.size(); ++k) EXPECT_EQ(ReadBytes(chain[k].path), TextModeBytes(chain[k].text));
  const std::string last = ReadBytes(chain.back().path);
  // The space in the file name is kept on disk but written as %20 in the link.
  EXPECT_TRUE(last.ends_with("<br><a href=\"web%20page_uitslag.html\">Uitslag</a></BODY></HTML>\r\n")) << last;
  EXPECT_EQ(last, TextModeBytes(WithResultLink(chain.back().text, "web page")));

  EveningResults results;
  ScoreEvening(game, Settings{}, Club, results);
  // Named by the page when the heading names no game.
  EXPECT_EQ(ReadBytes(folder / "web page_uitslag.html"), TextModeBytes(ResultPageText(Club, results, {"web page", {}})));

  const ResultPageHeading heading{"avond", CalendarDate{2027, 1, 4}};
  ASSERT_EQ(SaveGameWithPlayers(game, Settings{}, folder / "los.html", false, Club, heading), 0);
  // The single page is stored without a link to the result page, unlike the last page of a chain.
  EXPECT_EQ(ReadBytes(folder / "los.html"), TextModeBytes(HtmlPageText(game, Settings{})));
  // The given heading goes before the file name: the page is headed "avond" although the file is
  // called "los".
  EXPECT_EQ(ReadBytes(folder / "los_uitslag.html"), TextModeBytes(ResultPageText(Club, results, heading)));
}

// A shorter chain saved over a longer one of the same base name takes the older chain's further
// pages with it, and its result page when the new chain has none; other names stay.
TEST(ResultPage, AShorterChainRemovesTheLongerChainsFurtherPagesAndItsResultPage) {
  const GameState longer = ThreeTurns();
  const GameState shorter = files_test::GameFromLines({"RONRCDT RONDT 8 D"}, DutchWordList());
  struct Case {
    const char* what;
    std::vector<Player> players;
    // The names expected afterwards, in sorted order.
    std::vector<std::string> left;
  };
  // A chain has one page more than the game has turns, so one turn leaves p.htm and p1.htm. With
  // players the result page is there because the second save writes it anew.
  const Case cases[] = {
      {"with players", Club, {"p.htm", "p1.htm", "p_uitslag.html", "q3.htm"}},
      {"without players", {}, {"p.htm", "p1.htm", "q3.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ASSERT_EQ(SaveGameWithPlayers(longer, Settings{}, folder / "p.htm", false, Club), 0);
    // Ends in 3.htm like a page of the longer chain but has another base name, so a removal that
    // looked only at the number would take it.
    files_test::WriteBytes(folder / "q3.htm", "een andere partij");
    ASSERT_EQ(FolderEntries(folder.Path()),
              (std::vector<std::string>{"p.htm", "p1.htm", "p2.htm", "p3.htm", "p_uitslag.html", "q3.htm"}));
    ASSERT_EQ(SaveGameWithPlayers(shorter, Settings{}, folder / "p.htm", false, c.players), 0);
    EXPECT_EQ(FolderEntries(folder.Path()), c.left);
    const std::vector<HtmlTurnPage> chain = HtmlTurnPages(shorter, Settings{}, folder / "p.htm", "p");
    EXPECT_EQ(chain.size(), 2u);
  }
}

// The game and what goes with it are one set: when one of them cannot be written (here a folder
// stands where the players file or the result page would go), none of them is replaced.
TEST(ResultPage, AGameWithPlayersIsSavedAsOneSetOrNotAtAll) {
  const GameState game = ThreeTurns();
  for (const auto& [name, blocked] : {std::pair{"avond.txt", "avond.spelers"}, std::pair{"avond.htm", "avond_uitslag.html"},
                                      std::pair{"avond.html", "avond_uitslag.html"}}) {
    TempFolder folder;
    files_test::WriteBytes(folder / name, "oud\r\n");
    // A file cannot take the place of a folder, so this makes the second file of the set fail
    // while the game file itself could be written.
    std::filesystem::create_directory(folder / blocked);
    EXPECT_NE(SaveGameWithPlayers(game, Settings{}, folder / name, false, Club), 0) << name;
    EXPECT_EQ(ReadBytes(folder / name), "oud\r\n") << name;
    std::vector<std::string> expected{blocked, name};
    // The order differs by row: "avond.spelers" comes before "avond.txt", but "avond_uitslag.html"
    // comes after "avond.htm". The exact listing also shows that no half-written file is left
    // behind.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder.Path()), expected) << name;
  }
}

}  // namespace
}  // namespace rasterbok
