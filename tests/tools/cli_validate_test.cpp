/*
 * Checks the validate command, which judges one turn entry against a game file. A sound entry
 * prints nothing and gives status 0, a refused one prints its reason on standard output with
 * status 1, and arguments outside the game's ranges give status 2 with the message on standard
 * error.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::StartsWith;

TEST_F(CliDutchTest, ValidatePrintsTheTurnEntryMessageOrNothing) {
  // WERKJE runs from D8 to I8, over the centre square H8, and puts an E on E8. The second turn has
  // only a rack so far.
  WriteFile(folder / "partij.txt", "FRWKJEE WERKJE 8 D\nHEERSTN\n");
  // From L8 only the columns L to O remain, too few for six letters.
  WriteFile(folder / "buiten.txt", "FRWKJEE WERKJE 8 L\n");
  struct Case {
    std::vector<std::string> args;  // after "validate"
    std::string message;            // empty: the entry is sound
  };
  // HEERSTEN down from E6 has its third letter on E8, so the board supplies the third E that the
  // rack HEERSTN lacks. Across from E6 it misses row 8, hence the complaint about 'E'. NEERSTHE
  // fits the same way and fails only on the word list, so --skip-lookup lets it pass. In the last
  // case the fault lies in turn 1 of the file, although turn 2 is asked about.
  const std::vector<Case> cases = {
      {{"partij.txt", "1", "FRWKJEE", "WERKJE", "D8", "H"}, ""},
      {{"partij.txt", "1", "FRWKJEE", "WERKJE", "A1", "H"}, "Eerste woord moet het centrale vakje bestrijken"},
      {{"partij.txt", "2", "HEERSTN", "HEERSTEN", "e6", "v"}, ""},
      {{"partij.txt", "2", "HEERSTN", "HEERSTEN", "E6", "H"}, "Letter 'E' werd niet getrokken"},
      {{"partij.txt", "2", "HEERSTN", "NEERSTHE", "E6", "V"}, "Gelegd woord werd niet gevonden in woordenlijst"},
      {{"partij.txt", "2", "HEERSTN", "NEERSTHE", "E6", "V", "--skip-lookup"}, ""},
      // Rack and word exactly as given: no conversion of the other blank symbol, no length check.
      {{"partij.txt", "2", "HEERST+", "", "E6", "V"}, "Alleen letters, '*' of '+' zijn toegelaten"},
      {{"partij.txt", "2", "HEE", "", "E6", "V"}, ""},
      {{"buiten.txt", "2", "HEERSTN", "HEERSTEN", "E6", "V"}, "Beurt 1:Woord valt buiten bord"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"validate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitStatus, c.message.empty() ? 0 : 1) << c.args[3];
    EXPECT_EQ(r.out, c.message.empty() ? "" : c.message + "\n") << c.args[3];
    EXPECT_EQ(r.err, "") << c.args[3];
  }
}

TEST_F(CliDutchTest, ValidateRefusesTurnsSquaresAndDirectionsOutsideTheGame) {
  WriteFile(folder / "partij.txt", "FRWKJEE WERKJE 8 D\n");
  struct Case {
    std::vector<std::string> entry;  // TURN RACK WORD SQUARE DIRECTION
    std::string message;
  };
  // P8 and H16 are one step beyond the board's last column and row. H+8 guards against a number
  // parser that accepts a sign. Several messages are given only in part, which suffices as the
  // check compares the start.
  for (const Case& c : std::vector<Case>{
           {{"0", "A", "", "H8", "H"}, "BEURT verwacht een getal van 1 tot en met 22, niet '0'"},
           {{"23", "A", "", "H8", "H"}, "BEURT verwacht een getal van 1 tot en met 22, niet '23'"},
           {{"2x", "A", "", "H8", "H"}, "BEURT verwacht een getal"},
           {{"2", "A", "", "P8", "H"}, "VAKJE verwacht een kolomletter A..O"},
           {{"2", "A", "", "H16", "H"}, "VAKJE verwacht"},
           {{"2", "A", "", "H+8", "H"}, "VAKJE verwacht"},
           {{"2", "A", "", "8H", "H"}, "VAKJE verwacht"},
           {{"2", "A", "", "H8", "X"}, "de richting is H of V, niet 'X'"},
       }) {
    std::vector<std::string> args{"validate", "partij.txt"};
    args.insert(args.end(), c.entry.begin(), c.entry.end());
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitStatus, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, StartsWith("rasterbok-cli: " + c.message));
  }
  // The turn's range follows --turns.
  EXPECT_EQ(Run({"validate", "partij.txt", "30", "A", "", "H8", "H", "--turns", "30"}).exitStatus, 0);
}

}  // namespace
}  // namespace rasterbok::testing
