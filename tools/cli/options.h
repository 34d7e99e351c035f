// The command line of rasterbok-cli: one subcommand, its operands and options in any order.
//
// ParseCommandLine only reads text: it opens no file and checks no path. Every number is
// range-checked here, so the commands can trust what they get.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/work_pool.h"

namespace rasterbok::cli {

enum class Command { Help, Analyse, Save, Draw, Auto, Check, Settings, Validate, Results, Answer, Prepare, RoomResult, Merge };

constexpr int MaxLoops = 9999;     // the settings dialog's field holds four digits
constexpr int MaxThreads = MaxWorkThreads;  // the draw's own limit

// Options that every engine subcommand accepts; unset ones keep the program's defaults (or the
// values of the --settings file).
struct EngineOptions {
  int turnCount = DefaultTurnCount;
  std::optional<char> blankSymbol;
  std::optional<bool> replaceFirstBlank;
  bool blankStays = false;
  std::optional<LetterPreset> preset;
  std::optional<std::string> triePath;
  std::optional<int> threadCount;
  bool bestOnly = false;
  bool showMore = false;
  std::optional<std::string> settingsPath;
};

// Options of draw and auto.
struct DrawOptions {
  std::uint32_t seed = 0;  // required: the parser refuses draw and auto without --seed
  int loops = 1;
  bool limitBlanks = false;
  bool stopAtFirstZevenzet = false;
  bool blankInEveryDraw = false;
  bool qNeedsU = false;
  bool alphabeticDraw = false;
  std::optional<std::string> outputPath;  // required for auto
};

// The operands of validate, read and checked.
struct TurnEntry {
  int turn = 0;              // 0-based
  std::string rack;
  std::string word;
  int row = 0;               // 0..14
  int column = 0;            // 0..14
  bool horizontal = true;
};

struct CommandLine {
  Command command = Command::Help;
  std::vector<std::string> operands;  // as given: games, output file, words, settings file
  EngineOptions engine;
  DrawOptions draw;
  bool squares = false;               // analyse --squares
  bool noCheck = false;               // analyse --no-check
  bool withoutPlayers = false;        // save --zonder-spelers
  bool skipLookup = false;            // validate --skip-lookup
  TurnEntry entry;                    // validate; answer: turn only
  bool perTurn = false;               // results --per-beurt
  std::string resultDate;             // results --datum: "JJJJ-MM-DD", checked; empty: the game file's date
  std::optional<std::string> title;   // prepare --title
  std::string preparedDate;           // prepare --date: "JJJJ-MM-DD", checked
  std::optional<std::string> club;    // room-result --club
  // Command Help: --help of one subcommand (nothing: the whole text), or --version.
  std::optional<Command> helpTopic;
  bool version = false;
};

struct ParseResult {
  CommandLine commandLine;
  std::string error;  // one Dutch line; empty when the command line is sound
};

// args are the arguments after the program name.
ParseResult ParseCommandLine(std::span<const std::string> args);

// The text of --help (Dutch): the subcommands and options on offer, within 72 columns (the
// manual page indents it by 7).
std::string HelpText();
// The part of --help for one subcommand: its usage, what it does and its options.
std::string HelpText(Command command);
// The line of --version: the program, the package's version and the program's version text.
std::string VersionLine(const std::string& program);
// What command Help prints: the version line, the part of one subcommand or the whole text.
std::string HelpOrVersionText(const CommandLine& commandLine);

}  // namespace rasterbok::cli
