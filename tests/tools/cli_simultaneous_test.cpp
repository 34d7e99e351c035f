// One game in many rooms through the tool: the prepared game made from the sample game of the
// documentation, two rooms' results made from their players files, and the merge of both.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

// Two steps up from the fixtures folder lie the source root and its docs. RASTERBOK_TEST_FIXTURES
// must not end in a slash: parent_path would spend one of the two steps on removing it.
const std::filesystem::path Sample =
    std::filesystem::path(RASTERBOK_TEST_FIXTURES).parent_path().parent_path() / "docs" / "voorbeeld.txt";

// Every turn of the sample game laid its top, so the tops are its scores: 804 in all. A score the
// referee decided reaches the top when it is not below it.
constexpr char NoordPlayers[] =
    "Rasterbok spelers 1\n"
    "Anna\tZOEKT D8h\tCOUPEN E7v\t=25\t\t\tNATIVEs I14h\n"  // 30 + 30 + 25 + 76 = 161, three tops
    "Bert\t=20\tCOUPEN E7v\tCG F10v\n"                      // 20 + 30 + 40 = 90, two tops
    "Dirk\tZOEKT D8v\t=51\t=39\n"                           // not over the centre: 0 + 51 + 39 = 90, one top
    "einde 3\n";
// After the name each tab-separated field is one turn, and an empty field is a turn without an
// answer: Eva skips turn 1 and turn 3. The number after "einde" equals the number of player lines.
// "8D" here and "D8h" in the other room are two notations for the same horizontal move, and both
// bring 30.
constexpr char ZuidPlayers[] =
    "Rasterbok spelers 1\n"
    "Anna\tZOEKT 8D\t=55\t\t\t\tNATIVEs I14h\n"  // 30 + 55 + 76 = 161, three tops
    "Eva\t\tCOUPEN E7v\t\tMOGEN D11v\n"          // 30 + 31 = 61, two tops
    "einde 2\n";

// Gives each test its own copy of the sample game and both players files, and helpers for the
// first two steps of the chain: prepare, then room-result, then merge. Prepare is left to the
// tests because one of them needs a folder without a prepared game.
class CliSimultaneousTest : public CliDutchTest {
 protected:
  // GoogleTest calls only this override, so the base's SetUp has to be called by hand, and before
  // the folder is filled. copy_file throws when its target already exists, which fails the test at
  // once.
  void SetUp() override {
    CliDutchTest::SetUp();
    std::filesystem::copy_file(Sample, folder / "voorbeeld.txt");
    WriteFile(folder / "noord.spelers", NoordPlayers);
    WriteFile(folder / "zuid.spelers", ZuidPlayers);
  }

  // The title and date are fixed so that the header of the prepared file can be compared
  // literally. An ASSERT in a helper leaves only the helper: after a failure here the test itself
  // runs on, and its later steps fail too.
  void Prepare(const std::string& title = "Clubavond") {
    const ProcessResult r =
        Run({"prepare", "voorbeeld.txt", "-o", "avond.simultaan", "--title", title, "--date", "2027-01-04"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    ASSERT_EQ(r.err, "");
  }
  // Needs the prepared game to exist, so Prepare comes first. Only the test with a result from
  // another game passes its own game.
  void RoomResult(const std::string& players, const std::string& club, const std::string& out,
                  const std::string& game = "avond.simultaan") {
    const ProcessResult r = Run({"room-result", game, players, "--club", club, "-o", out});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    ASSERT_EQ(r.err, "");
  }
};

TEST_F(CliSimultaneousTest, TwoRoomsMergeIntoTheHandComputedRankingAndOnePerClub) {
  Prepare();
  const std::string prepared = ReadFile(folder / "avond.simultaan");
  // The compared text stops after "woordenlijst " because what follows depends on the word list in
  // use.
  EXPECT_TRUE(prepared.starts_with("Rasterbok simultaan 1\r\ntitel Clubavond\r\ndatum 2027-01-04\r\nwoordenlijst "));
  EXPECT_NE(prepared.find("\r\nbeurten 22\r\nletter * 2 0\r\nletter A 6 1\r\n"), std::string::npos);
  EXPECT_NE(prepared.find("\r\npremies -3 1 1 2 1 1 1 -3 1 1 1 2 1 1 -3\r\n"), std::string::npos);
  // COUPEN runs down from E7 and so passes E8, the O of ZOEKT, which runs right from D8. That is
  // why the rack YECUPVN can do without an O.
  EXPECT_NE(prepared.find("\r\nbeurt 1 EYKOTNZ ZOEKT D8 H\r\nbeurt 2 YECUPVN COUPEN E7 V\r\n"), std::string::npos);
  // The small s in NATIVEs is the blank: the rack A*VINET gives N, A, T, I, V and E, and the *
  // stands for the s.
  EXPECT_NE(prepared.find("\r\nbeurt 6 A*VINET NATIVEs I14 H\r\n"), std::string::npos);
  RoomResult("noord.spelers", "Noord", "avond_Noord.uitslag");
  RoomResult("zuid.spelers", "Zuid", "avond_Zuid.uitslag");
  // The seal is the 64 hexadecimal digits after the last "sha256 " in the file; 7 is the length of
  // that word with its space. The room result must repeat it as its "partij" line, which ties the
  // result to this one prepared game.
  const std::string seal = prepared.substr(prepared.rfind("sha256 ") + 7, 64);
  // The whole file is compared. Each player line is filled up to the game's 22 turns: Anna's 6
  // fields get 16 more tabs, Eva's 4 fields get 18. The players file had bare line feeds, the
  // result has CRLF.
  EXPECT_EQ(ReadFile(folder / "avond_Zuid.uitslag"),
            "Rasterbok uitslag 1\r\nclub Zuid\r\npartij " + seal +
                "\r\nRasterbok spelers 1\r\n"
                "Anna\tZOEKT 8D\t=55\t\t\t\tNATIVEs I14h" + std::string(16, '\t') + "\r\n"
                "Eva\t\tCOUPEN E7v\t\tMOGEN D11v" + std::string(18, '\t') + "\r\n"
                "einde 2\r\n");

  // The order of the rooms in the arguments matters: it puts Noord's Anna before Zuid's and
  // Noord's table before Zuid's. The columns after the club are total, difference from 804,
  // percentage and tops: 161 gives 161 - 804 = -643 and 161 / 804 = 20,0. Places are counted anew
  // per club, so Bert is 3 overall and 2 in Noord.
  const ProcessResult r = Run({"merge", "avond.simultaan", "avond_Noord.uitslag", "avond_Zuid.uitslag", "-o", "totaal.html"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // By hand: the tops add up to 804; the same name in two clubs is two players, equal totals
  // share their place and stand by name, then in the order of the rooms.
  EXPECT_EQ(r.out,
            "1\tAnna\tNoord\t161\t-643\t20,0\t3\n"
            "1\tAnna\tZuid\t161\t-643\t20,0\t3\n"
            "3\tBert\tNoord\t90\t-714\t11,2\t2\n"
            "3\tDirk\tNoord\t90\t-714\t11,2\t1\n"
            "5\tEva\tZuid\t61\t-743\t7,6\t2\n"
            "\n"
            "1\tAnna\tNoord\t161\t-643\t20,0\t3\n"
            "2\tBert\tNoord\t90\t-714\t11,2\t2\n"
            "2\tDirk\tNoord\t90\t-714\t11,2\t1\n"
            "\n"
            "1\tAnna\tZuid\t161\t-643\t20,0\t3\n"
            "2\tEva\tZuid\t61\t-743\t7,6\t2\n");
  const std::string page = ReadFile(folder / "totaal.html");
  EXPECT_NE(page.find("<h1>Uitslag Clubavond</h1>\r\n<p class=\"datum\">4 januari 2027</p>"), std::string::npos);
  EXPECT_NE(page.find("<th>Naam</th><th>Club</th><th>Totaal</th>"), std::string::npos);
  // The second Anna also shows place 1 on the page, so the shared place holds there as on standard
  // output.
  EXPECT_NE(page.find("<tr><td>1</td><td class=naam>Anna</td><td class=naam>Zuid</td><td>161</td>"), std::string::npos);
  EXPECT_NE(page.find("<h2>Zuid</h2>\r\n<table class=\"club\""), std::string::npos);
  EXPECT_NE(page.find("<li>Beurt 1, Dirk (Noord): "), std::string::npos);  // the refusal, judged again
  EXPECT_NE(page.find("<br><b>Anna</b> (Zuid)<br>"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</BODY></HTML>\r\n"));
}

// Spoils one file at a time and expects each command to stop with exit status 2, a message naming
// the culprit, and no output file.
TEST_F(CliSimultaneousTest, RefusalsNameTheFileAndWriteNothing) {
  Prepare();
  RoomResult("noord.spelers", "Noord", "avond_Noord.uitslag");
  // A result of another game: the same turns under another title is another prepared game.
  ASSERT_EQ(Run({"prepare", "voorbeeld.txt", "-o", "ander.simultaan", "--title", "Ander", "--date", "2027-01-04"})
                .exitStatus, 0);
  RoomResult("zuid.spelers", "Zuid", "ander_Zuid.uitslag", "ander.simultaan");
  std::string changed = ReadFile(folder / "avond.simultaan");
  // Both texts are 10 characters long, so only the direction changes and the old seal line stays
  // in place. The seal then no longer fits the content, though the file still reads as a prepared
  // game.
  changed.replace(changed.find("ZOEKT D8 H"), 10, "ZOEKT D8 V");
  WriteFile(folder / "gewijzigd.simultaan", changed);
  std::string cut = ReadFile(folder / "avond_Noord.uitslag");
  // Cutting at the last "einde" leaves the player lines whole, so only the missing end line can
  // give the damage away.
  WriteFile(folder / "afgebroken.uitslag", cut.substr(0, cut.rfind("einde")));
  // The content is the same under another file name, so the refusal must come from the club line
  // inside the file.
  WriteFile(folder / "noord_kopie.uitslag", cut);

  // Here err is the complete standard error, compared exactly, so one extra line would fail the
  // case.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"merge", "avond.simultaan", "avond_Noord.uitslag", "ander_Zuid.uitslag", "-o", "totaal.html"},
       "rasterbok-cli: ander_Zuid.uitslag hoort bij een andere partij\n"},
      {{"merge", "gewijzigd.simultaan", "avond_Noord.uitslag", "-o", "totaal.html"},
       "rasterbok-cli: gewijzigd.simultaan is gewijzigd na het maken\n"},
      {{"room-result", "gewijzigd.simultaan", "noord.spelers", "--club", "Noord", "-o", "x.uitslag"},
       "rasterbok-cli: gewijzigd.simultaan is gewijzigd na het maken\n"},
      {{"merge", "avond.simultaan", "afgebroken.uitslag", "-o", "totaal.html"},
       "rasterbok-cli: afgebroken.uitslag is beschadigd: het bestand is afgebroken (de regel \"einde\" ontbreekt)\n"},
      {{"merge", "avond.simultaan", "voorbeeld.txt", "-o", "totaal.html"},
       "rasterbok-cli: voorbeeld.txt is beschadigd: geen uitslag van een zaal van dit programma\n"},
      {{"merge", "voorbeeld.txt", "avond_Noord.uitslag", "-o", "totaal.html"},
       "rasterbok-cli: voorbeeld.txt is beschadigd: geen simultaanpartij van dit programma\n"},
      {{"merge", "avond.simultaan", "avond_Noord.uitslag", "noord_kopie.uitslag", "-o", "totaal.html"},
       "rasterbok-cli: noord_kopie.uitslag: de club Noord staat al in avond_Noord.uitslag\n"},
      {{"merge", "avond.simultaan", "weg.uitslag", "-o", "totaal.html"},
       "rasterbok-cli: kan weg.uitslag niet lezen (het bestand bestaat niet)\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.args[1];
    EXPECT_EQ(r.out, "") << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
  // Looked at once after the loop, which is enough: the merges all aim at totaal.html and the
  // room-result at x.uitslag, so a file written by any refused run would still be there.
  EXPECT_FALSE(std::filesystem::exists(folder / "totaal.html"));
  EXPECT_FALSE(std::filesystem::exists(folder / "x.uitslag"));

  // A merge on another word list would judge the answers otherwise.
  WriteTrie(folder / "ander.trie", {"zoekt", "coupen"});
  // The game and the room result are the good ones from above. Only the two-word trie differs from
  // the list the game was prepared with.
  const ProcessResult other = Run({"merge", "avond.simultaan", "avond_Noord.uitslag", "--trie", "ander.trie"});
  EXPECT_EQ(other.exitStatus, 2);
  EXPECT_EQ(other.err, "rasterbok-cli: avond.simultaan is gemaakt met een andere woordenlijst dan ander.trie\n");
}

TEST_F(CliSimultaneousTest, PrepareRefusesAGameWithARefusedTurnAndAsksForItsOptions) {
  // Five letters from the corner field 1 A cannot reach the centre, so the first turn is refused.
  WriteFile(folder / "fout.txt", "EYKOTNZ ZOEKT 1 A\n");
  const ProcessResult refused =
      Run({"prepare", "fout.txt", "-o", "fout.simultaan", "--title", "T", "--date", "2027-01-04"});
  EXPECT_EQ(refused.exitStatus, 2);
  // Two things are reported: first the turn that was refused, and last that the file does not
  // become a prepared game. The wording of the reason in between is left open.
  EXPECT_TRUE(refused.err.starts_with("rasterbok-cli: Beurt 1: ")) << refused.err;
  EXPECT_TRUE(refused.err.ends_with("rasterbok-cli: fout.txt wordt geen simultaanpartij\n")) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "fout.simultaan"));

  // Unlike in the test above, err is only a part of the message, which is why it is looked up with
  // find.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // This test never makes a.simultaan, s.spelers or a.uitslag, yet the messages are about the
  // arguments: these are judged before a file is opened. 2027-02-30 has the right form but is no
  // day of the calendar.
  const std::vector<Case> cases = {
      {{"prepare", "voorbeeld.txt", "--title", "T", "--date", "2027-01-04"}, "prepare verwacht -o NAAM.simultaan"},
      {{"prepare", "voorbeeld.txt", "-o", "a.simultaan", "--date", "2027-01-04"}, "prepare verwacht --title T"},
      {{"prepare", "voorbeeld.txt", "-o", "a.simultaan", "--title", "T", "--date", "2027-02-30"},
       "--date verwacht een datum JJJJ-MM-DD, niet '2027-02-30'"},
      {{"room-result", "a.simultaan", "s.spelers", "-o", "a.uitslag"}, "room-result verwacht --club CLUB"},
      {{"room-result", "a.simultaan", "s.spelers", "--club", "A\tB", "-o", "a.uitslag"},
       "--club verwacht een naam zonder tab of stuurteken, in UTF-8"},
      {{"merge", "a.simultaan"}, "te weinig argumenten voor merge"},
      {{"merge", "a.simultaan", "a.uitslag", "--turns", "11"}, "optie --turns hoort niet bij de opdracht merge"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace rasterbok::testing
