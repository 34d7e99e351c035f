/*
 * Checks the answer and results commands, which work on the same players file: answer stores one
 * slip under a name and turn, and results scores the stored slips against the game and ranks the
 * players. One test builds the file through a series of answers and compares its bytes; another
 * starts from a written file and checks the ranking, the list per turn and the HTML page. The
 * others cover refusals, which must leave the players files untouched, and a game without turns.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

// RONDT lies across from D8 to H8, KGM goes down from C7, and DOORZEND goes down from G1, so that
// its last letter falls on the D of RONDT at G8. The third rack holds one D, so the word needs
// that one from the board. The turns are worth 20, 26 and 66.
constexpr char Game[] = "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\n";

TEST_F(CliDutchTest, AnswerStoresEachSlipAndPrintsItsScoreOrWhyItWasRefused) {
  WriteFile(folder / "avond.txt", Game);
  struct Case {
    std::vector<std::string> args;  // after "answer avond.txt avond.spelers"
    int status;
    std::string out;
  };
  // In a slip h means across and v down, and =N gives the score itself. DOORZEND across from A1
  // does not meet the D at G8, and the rack has one D of the two it needs, so it is refused; the
  // same slip with =30 still scores 30.
  const std::vector<Case> cases = {
      {{"Ren\xC3\xA9", "1", "RONDT 8D"}, 0, "20\n"},
      {{"Anna", "2", "KGM c7v"}, 0, "26\n"},
      {{"Anna", "3", "DOORZEND A1h"}, 1, "Letter 'D' werd niet getrokken\n"},
      {{"Anna", "1", "=15"}, 0, "15\n"},
      {{"Bert", "2", "KGM"}, 1, "Onleesbaar antwoord\n"},
      {{"Bert", "3", "DOORZEND A1h =30"}, 0, "30\n"},
      {{"Bert", "1", ""}, 0, "0\n"},
      // A turn of the game's slots that was never played: told, nothing stored.
      {{"Carla", "17", "=5"}, 1, "Beurt 17 is niet gespeeld\n"},
      {{"Anna", "4", "RONDT 8D"}, 1, "Beurt 4 is niet gespeeld\n"},
  };
  // The order of the cases matters: they add to one avond.spelers, which the first answer creates,
  // and the players are stored in the order of their first slip.
  for (const Case& c : cases) {
    std::vector<std::string> args{"answer", "avond.txt", "avond.spelers"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitStatus, c.status) << c.args[2];
    EXPECT_EQ(r.out, c.out) << c.args[2];
    EXPECT_EQ(r.err, "") << c.args[2];
  }
  // Slips refused for a played turn are stored as typed, such as KGM without a square, while those
  // for turns 17 and 4 leave nothing and Carla gets no line. A line has 22 answer cells, empty
  // ones included: in the first, one tab before the slip and 21 after it.
  EXPECT_EQ(ReadFile(folder / "avond.spelers"),
            "Rasterbok spelers 1\r\n"
            "Ren\xC3\xA9\tRONDT 8D" + std::string(21, '\t') + "\r\n"
            "Anna\t=15\tKGM c7v\tDOORZEND A1h" + std::string(19, '\t') + "\r\n"
            "Bert\t\tKGM\tDOORZEND A1h =30" + std::string(19, '\t') + "\r\n"
            "einde 3\r\n");
}

TEST_F(CliDutchTest, ResultsPrintsTheRankingTheTurnsAndWritesThePage) {
  WriteFile(folder / "avond.txt", Game);
  // Plain \n line ends and three cells instead of 22 are accepted as well.
  WriteFile(folder / "avond.spelers",
            "Rasterbok spelers 1\nZoe\tRONDT 8D\tKGM C7\tDOORZEND G1\nanna\t=20\t\t=66\nBert\tRONDT 8D\t=0\t=86\n"
            "einde 3\n");
  // With no players file named, results takes the game's name with .spelers, here avond.spelers.
  const ProcessResult r = Run({"results", "avond.txt"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // Zoe has 20 + 26 + 66 = 112, Bert 20 + 0 + 86 = 106 and anna 20 + 0 + 66 = 86. The next two
  // columns compare with 112: for Bert 106 - 112 = -6 and 106 / 112 = 94,6 percent.
  EXPECT_EQ(r.out, "1\tZoe\t112\t0\t100,0\t3\n2\tBert\t106\t-6\t94,6\t2\n3\tanna\t86\t-26\t76,8\t2\n");
  EXPECT_EQ(r.err, "");

  const ProcessResult turns = Run({"results", "avond.txt", "avond.spelers", "--per-beurt", "-o", "uitslag.html"});
  EXPECT_EQ(turns.exitStatus, 0) << turns.err;
  const std::vector<std::string> lines = Lines(turns.out);
  ASSERT_EQ(lines.size(), 3u + 9u);
  EXPECT_EQ(lines[3], "Zoe\t1\tRONDT 8D\t20\t20\t");
  // After the player's score comes what the turn was worth in the game: both =0 and an empty cell
  // give 0 against 26.
  EXPECT_EQ(lines[7], "Bert\t2\t=0\t0\t26\t");
  EXPECT_EQ(lines[10], "anna\t2\t\t0\t26\t");
  const std::string page = ReadFile(folder / "uitslag.html");
  EXPECT_TRUE(page.ends_with("</BODY></HTML>\r\n"));
  EXPECT_NE(page.find("<td>1</td><td class=naam>Zoe</td><td>112</td>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Uitslag avond</h1>\r\n<p class=\"datum\">"), std::string::npos);  // the file's date

  // --datum sets the date; anything but a real day is refused.
  const ProcessResult dated = Run({"results", "avond.txt", "-o", "gedateerd.html", "--datum", "2024-02-29"});
  EXPECT_EQ(dated.exitStatus, 0) << dated.err;
  EXPECT_NE(ReadFile(folder / "gedateerd.html")
                .find("<h1>Uitslag avond</h1>\r\n<p class=\"datum\">29 februari 2024</p>"),
            std::string::npos);
  // The form is right, but 2023 is no leap year and has no 29 February, unlike 2024 above.
  const ProcessResult wrong = Run({"results", "avond.txt", "-o", "x.html", "--datum", "2023-02-29"});
  EXPECT_EQ(wrong.exitStatus, 2);
  EXPECT_EQ(wrong.err,
            "rasterbok-cli: --datum verwacht een datum JJJJ-MM-DD, niet '2023-02-29' (zie rasterbok-cli --help)\n");
}

TEST_F(CliDutchTest, ResultsAndAnswerRefuseBadPlayersFilesAndOperands) {
  WriteFile(folder / "avond.txt", Game);
  WriteFile(folder / "kapot.spelers", "Rasterbok spelers 1\nAnna\t=5\n");
  WriteFile(folder / "puntkomma.spelers", "Rasterbok spelers 1\nAnna;RONDT 8D;KGM C7\nBert;=20\neinde 2\n");
  WriteFile(folder / "spaties.spelers", "Rasterbok spelers 1\nAnna RONDT 8D KGM C7\neinde 1\n");
  const std::string noTab = " niet gelezen: regel 2: geen tab; de naam en de antwoorden worden gescheiden door een tab\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Turn 23 lies outside the 22 slots and is a wrong operand with status 2, while an unplayed turn
  // inside them, such as 17 in the answer test, gives status 1. A tab in a name would split it
  // over two cells of the file.
  const std::vector<Case> cases = {
      {{"results", "avond.txt"},
       "rasterbok-cli: Spelersbestand avond.spelers niet gelezen: het bestand bestaat niet\n"},
      {{"results", "avond.txt", "kapot.spelers"},
       "rasterbok-cli: Spelersbestand kapot.spelers niet gelezen: het bestand is afgebroken (de regel \"einde\" "
       "ontbreekt)\n"},
      {{"answer", "avond.txt", "kapot.spelers", "Anna", "1", "=5"},
       "rasterbok-cli: Spelersbestand kapot.spelers niet gelezen: het bestand is afgebroken (de regel \"einde\" "
       "ontbreekt)\n"},
      // Cells split by something else than a tab, beside a game with turns.
      {{"results", "avond.txt", "puntkomma.spelers"}, "rasterbok-cli: Spelersbestand puntkomma.spelers" + noTab},
      {{"results", "avond.txt", "spaties.spelers"}, "rasterbok-cli: Spelersbestand spaties.spelers" + noTab},
      {{"answer", "avond.txt", "spaties.spelers", "Anna", "1", "=5"},
       "rasterbok-cli: Spelersbestand spaties.spelers" + noTab},
      {{"answer", "avond.txt", "nieuw.spelers", "Anna", "23", "=5"},
       "rasterbok-cli: BEURT verwacht een getal van 1 tot en met 22, niet '23' (zie rasterbok-cli --help)\n"},
      {{"answer", "avond.txt", "nieuw.spelers", "An\tna", "1", "=5"},
       "rasterbok-cli: NAAM moet een naam zijn zonder tab of stuurteken, in UTF-8\n"},
      {{"answer", "avond.txt", "nieuw.spelers", "Anna", "1", "A8\x01"},
       "rasterbok-cli: ANTWOORD mag geen tab of stuurteken bevatten en is UTF-8\n"},
      {{"answer", "avond.txt", "nieuw.spelers", "Anna", "1"},
       "rasterbok-cli: te weinig argumenten voor answer; gebruik: rasterbok-cli answer SPEL SPELERS NAAM BEURT "
       "ANTWOORD (zie rasterbok-cli --help)\n"},
      {{"results", "avond.txt", "--per-beurt", "--squares"},
       "rasterbok-cli: optie --squares hoort niet bij de opdracht results (zie rasterbok-cli --help)\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.args.back();
    EXPECT_EQ(r.out, "") << c.args.back();
    EXPECT_EQ(r.err, c.err) << c.args.back();
  }
  // The refused answers must not have rewritten a file they could not read, nor have created
  // nieuw.spelers.
  EXPECT_EQ(ReadFile(folder / "kapot.spelers"), "Rasterbok spelers 1\nAnna\t=5\n");
  EXPECT_EQ(ReadFile(folder / "spaties.spelers"), "Rasterbok spelers 1\nAnna RONDT 8D KGM C7\neinde 1\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "nieuw.spelers"));
}

// Before the first turn a list of names, one a line, is a players file: there are no answers yet.
TEST_F(CliDutchTest, ANameListIsAPlayersFileWhileTheGameHasNoTurns) {
  WriteFile(folder / "leeg.txt", "");
  WriteFile(folder / "namen.spelers", "Rasterbok spelers 1\nAnna\nBert\neinde 2\n");
  const ProcessResult r = Run({"results", "leeg.txt", "namen.spelers"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // Both names get a ranking line although neither has an answer.
  EXPECT_EQ(Lines(r.out).size(), 2u) << r.out;
}

}  // namespace
}  // namespace rasterbok::testing
