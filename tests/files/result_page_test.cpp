#include "files/result_page.h"

#include <algorithm>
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

GameState ThreeTurns() {
  return files_test::GameFromLines({"RONRCDT RONDT 8 D", "JNMGNEK KGM C 7", "OZENRDO DOORZEND G 1"}, DutchWordList());
}

const std::vector<Player> Club = {
    {"Ren\xC3\xA9 <b>&", {"RONDT 8D", "KGM C7", "DOORZEND G1"}},
    {"\xD0\x96" "enja", {"=10", "KGM 7C", "=66"}},
    {"Anna", {"RONDT D8h", "", "DOORZEND A1h"}},
};

TEST(ResultPage, RankingGridAndMissesInTheSinglePagesEncoding) {
  const GameState game = ThreeTurns();
  EveningResults results;
  ScoreEvening(game, Settings{}, Club, results);
  const std::string page = ResultPageText(Club, results);

  EXPECT_TRUE(page.starts_with("<HTML><HEAD><meta HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"));
  EXPECT_TRUE(page.ends_with("</BODY></HTML>\n"));
  // René as ISO 8859-1, the markup of the name escaped, Ж as a character reference.
  EXPECT_NE(page.find("<td>1</td><td>Ren\xE9 &lt;b&gt;&amp;</td><td>112</td><td>0</td><td>100,0</td><td>3</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>2</td><td>&#1046;enja</td><td>76</td><td>-36</td><td>67,9</td><td>1</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>3</td><td>Anna</td><td>20</td><td>-92</td><td>17,9</td><td>1</td>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>Top</td><td>20</td><td>26</td><td>66</td></tr>"), std::string::npos);
  // "7C" is the game file's horizontal square: KGM across row 7 makes GR downward.
  EXPECT_NE(page.find("<td>&#1046;enja</td><td>10</td>"
                      "<td class=geweigerd>0 (Kruisend woord GR werd niet gevonden in de woordenlijst)</td>"
                      "<td class=top>66</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>Anna</td><td class=top>20</td><td>0</td>"
                      "<td class=geweigerd>0 (Letter 'D' werd niet getrokken)</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<b>&#1046;enja</b><br>\nBeurt 1, score: 20 (+10), woord(en): "), std::string::npos);
  EXPECT_NE(page.find("<b>Anna</b><br>\nBeurt 2, score: 26 (+26), woord(en): KGM (C, 7) <br>\n"
                      "Beurt 3, score: 66 (+66), woord(en): DOORZEND (G, 1) DOORZEND (G, 8) <br>\n</BODY>"),
            std::string::npos);
  EXPECT_NE(page.find("<b>Ren\xE9 &lt;b&gt;&amp;</b><br>\n<br>"), std::string::npos);  // no misses
  EXPECT_EQ(page.find('\r'), std::string::npos);
  for (char c : page) EXPECT_NE(static_cast<unsigned char>(c), 0xC3) << "UTF-8 left in the page";
}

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
  for (std::size_t k = 0; k + 1 < chain.size(); ++k) EXPECT_EQ(ReadBytes(chain[k].path), TextModeBytes(chain[k].text));
  const std::string last = ReadBytes(chain.back().path);
  EXPECT_TRUE(last.ends_with("<br><a href=\"web%20page_uitslag.html\">Uitslag</a></BODY></HTML>\r\n")) << last;
  EXPECT_EQ(last, TextModeBytes(WithResultLink(chain.back().text, "web page")));

  EveningResults results;
  ScoreEvening(game, Settings{}, Club, results);
  EXPECT_EQ(ReadBytes(folder / "web page_uitslag.html"), TextModeBytes(ResultPageText(Club, results)));

  ASSERT_EQ(SaveGameWithPlayers(game, Settings{}, folder / "los.html", false, Club), 0);
  EXPECT_EQ(ReadBytes(folder / "los.html"), TextModeBytes(HtmlPageText(game, Settings{})));
  EXPECT_EQ(ReadBytes(folder / "los_uitslag.html"), ReadBytes(folder / "web page_uitslag.html"));
}

// A shorter chain saved over a longer one of the same base name takes the older chain's further
// pages with it, and its result page when the new chain has none; other names stay.
TEST(ResultPage, AShorterChainRemovesTheLongerChainsFurtherPagesAndItsResultPage) {
  const GameState longer = ThreeTurns();
  const GameState shorter = files_test::GameFromLines({"RONRCDT RONDT 8 D"}, DutchWordList());
  struct Case {
    const char* what;
    std::vector<Player> players;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"with players", Club, {"p.htm", "p1.htm", "p_uitslag.html", "q3.htm"}},
      {"without players", {}, {"p.htm", "p1.htm", "q3.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ASSERT_EQ(SaveGameWithPlayers(longer, Settings{}, folder / "p.htm", false, Club), 0);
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
    std::filesystem::create_directory(folder / blocked);
    EXPECT_NE(SaveGameWithPlayers(game, Settings{}, folder / name, false, Club), 0) << name;
    EXPECT_EQ(ReadBytes(folder / name), "oud\r\n") << name;
    std::vector<std::string> expected{blocked, name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder.Path()), expected) << name;
  }
}

}  // namespace
}  // namespace rasterbok
