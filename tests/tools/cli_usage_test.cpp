/*
 * Runs the command line tool and checks what it says about itself and about wrong arguments,
 * without playing a game. Each run is judged on exit status, standard output and standard error
 * together: help and version fill only standard output with status 0, a usage error fills only
 * standard error with status 2. The order of precedence is tested as well: help goes before
 * version, and both go before the check of the other arguments. Most tests walk a table, so a new
 * form or message is usually one more row.
 */
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "resources/version.h"
#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The widest line of a text, in characters (UTF-8).
std::size_t Widest(const std::string& text) {
  std::size_t widest = 0;
  for (const std::string& line : Lines(text)) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: é is C3 A9 and
    // counts as one. The cast of the count gives std::max two arguments of the same type, which it
    // needs.
    widest = std::max(widest, static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
                                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                              })));
  }
  return widest;
}

TEST_F(CliTest, HelpIsDutchOnStandardOutputWhereverItStands) {
  // The last form holds an unknown option, which alone would be a usage error: a request for help
  // is honoured before the options are judged.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"help"}, {"--frobnicate", "--help"}}) {
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitStatus, 0) << args.front();
    EXPECT_THAT(r.out, StartsWith("Gebruik: rasterbok-cli OPDRACHT"));
    EXPECT_THAT(r.out, HasSubstr("check WOORD..."));
    EXPECT_THAT(r.out, HasSubstr("RASTERBOK_HOME"));
    EXPECT_LE(Widest(r.out), 72u);  // the manual page indents it by 7: both within 80
    EXPECT_EQ(r.err, "");
  }
}

// A subcommand's --help (wherever it stands, or "help OPDRACHT") prints that subcommand's part:
// its usage, what it does and its options, none of the other subcommands.
TEST_F(CliTest, HelpOfASubcommandIsItsPartOnly) {
  // Kept only as a yardstick for the length of each subcommand's part.
  const std::string whole = Run({"--help"}).out;
  struct Case {
    std::vector<std::string> args;
    std::string usage;
    std::vector<std::string> options;  // some of its options
    std::string other;                 // an option of other subcommands only
  };
  // In the last row the options stand before the subcommand. The 3 must be taken as the value of
  // --loops, or it would pass for the subcommand instead of draw.
  const std::vector<Case> cases = {
      {{"check", "--frobnicate", "--help"}, "check WOORD...", {"--trie PAD"}, "--seed S"},
      {{"help", "analyse"}, "analyse SPEL [--squares] [--no-check]", {"--trie PAD", "--beste"}, "--loops N"},
      {{"auto", "--help"}, "auto [SPEL] --seed S [trekopties] -o UIT", {"--seed S", "--loops N", "-o UIT"}, "--beste"},
      {{"--loops", "3", "-h", "draw"}, "draw SPEL --seed S [trekopties] [-o UIT]", {"--seed S", "--beste"}, "--per-beurt"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitStatus, 0) << c.usage;
    // The newline after the usage makes the first line match to its end, so an option added to the
    // usage has to be added here too.
    EXPECT_THAT(r.out, StartsWith("Gebruik: rasterbok-cli " + c.usage + "\n")) << r.out;
    // The option must stand on a line of its own, indented by two spaces; a mention in running
    // text does not count.
    for (const std::string& option : c.options) EXPECT_THAT(r.out, HasSubstr("\n  " + option + "\n")) << c.usage;
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr(c.other))) << c.usage;
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("rasterbok-cli settings"))) << c.usage;
    // A ceiling on the length also catches parts of other subcommands that the two texts above do
    // not name.
    EXPECT_LT(Lines(r.out).size(), Lines(whole).size() / 2) << c.usage;
    EXPECT_LE(Widest(r.out), 72u) << c.usage;
    EXPECT_EQ(r.err, "");
  }
}

// --version, wherever it stands: the package's version beside the program's version text.
TEST_F(CliTest, VersionGivesThePackagesVersionAndTheProgramsVersionText) {
  const std::string expected = std::string("rasterbok-cli ") + RASTERBOK_PACKAGE_VERSION + " (" + VersionText + ")\n";
  // "check" without a word is a usage error by itself, so the second form shows that --version is
  // answered before the arguments are counted.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--version"}, {"check", "--version"}}) {
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_THAT(Run({"--version", "--help"}).out, StartsWith("Gebruik: rasterbok-cli OPDRACHT"));  // --help wins
}

// Every usage error: exit status 2, nothing on standard output, one line on standard error.
TEST_F(CliTest, UsageErrorsGiveOneDutchLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The values 10 and 51 lie just outside the range of --turns. 2e1 would be 20 as a
  // floating-point number, but only plain digits are accepted. "--trie" without a value and
  // "--trie=" with an empty one have separate messages, and preset names are case-sensitive.
  const std::vector<Case> cases = {
      {{}, "geen opdracht gegeven"},
      {{"analyseer", "x"}, "onbekende opdracht 'analyseer'"},
      {{"check", "--frobnicate", "kat"}, "onbekende optie '--frobnicate'"},
      {{"check"}, "te weinig argumenten voor check"},
      {{"check", "kat", "--trie"}, "optie --trie verwacht een waarde"},
      {{"check", "kat", "--trie="}, "--trie verwacht een pad"},
      {{"settings", "a.cfg", "b.cfg"}, "te veel argumenten voor settings"},
      {{"--trie", "x", "settings"}, "optie --trie hoort niet bij de opdracht settings"},
      {{"analyse", "g.txt", "--turns", "10"}, "--turns verwacht een getal van 11 tot en met 50, niet '10'"},
      {{"analyse", "g.txt", "--turns", "51"}, "--turns verwacht een getal van 11 tot en met 50, niet '51'"},
      {{"analyse", "g.txt", "--turns=2e1"}, "--turns verwacht een getal van 11 tot en met 50, niet '2e1'"},
      {{"analyse", "g.txt", "--blank-symbol", "?"}, "--blank-symbol verwacht '*' of '+', niet '?'"},
      {{"analyse", "g.txt", "--replace-first-blank", "ja"}, "--replace-first-blank verwacht 0 of 1, niet 'ja'"},
      {{"analyse", "g.txt", "--preset", "Nieuw"}, "--preset verwacht oud, middel of nieuw, niet 'Nieuw'"},
      {{"analyse", "g.txt", "--beste=1"}, "optie --beste neemt geen waarde"},
      {{"analyse", "g.txt", "h.txt"}, "te veel argumenten voor analyse"},
      {{"save", "g.txt"}, "te weinig argumenten voor save"},
      {{"save", "g.txt", "h.txt", "--squares"}, "optie --squares hoort niet bij de opdracht save"},
      {{"analyse", "g.txt", "--skip-lookup"}, "optie --skip-lookup hoort niet bij de opdracht analyse"},
      {{"check", "kat", "--preset", "oud"}, "optie --preset hoort niet bij de opdracht check"},
      {{"validate", "g.txt", "1", "A", "B", "H8"}, "te weinig argumenten voor validate"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    // The first case has no arguments, and front() on an empty vector is undefined.
    const std::string shown = c.args.empty() ? "(geen)" : c.args.front();
    EXPECT_EQ(r.exitStatus, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    // Only the start is fixed. Together with the two checks below it means that the pointer to
    // --help stands on the same line as the message.
    EXPECT_THAT(r.err, StartsWith("rasterbok-cli: " + c.message)) << shown;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_THAT(r.err, HasSubstr("rasterbok-cli --help"));
  }
}

}  // namespace
}  // namespace rasterbok::testing
