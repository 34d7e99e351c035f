/*
 * Hands a parsed command line to the subcommand that carries it out and returns that subcommand's
 * exit status. The word check is carried out here; the others are called through their own headers
 * and can use the failure and output folder helpers defined below.
 */
#include "tools/cli/commands.h"

#include <cerrno>
#include <system_error>

#include "engine/game_state.h"
#include "files/failure_reason.h"
#include "tools/cli/draw_commands.h"
#include "tools/cli/game_commands.h"
#include "tools/cli/results_command.h"
#include "tools/cli/settings_command.h"
#include "tools/cli/simultaneous_commands.h"
#include "tools/cli/text_path.h"
#include "tools/cli/word_list_file.h"

namespace rasterbok::cli {
namespace {

// The word check's answer for one word. Only letters spell a word: any other character makes it
// "not in the list", whatever its low five bits would look up.
bool IsListed(const WordList& list, const std::string& word) {
  for (char c : word) {
    if (!IsLetter(c)) return false;
  }
  return LookupWord(list, word);
}

int RunCheck(const CommandLine& c, const Environment& environment, Streams& streams) {
  const std::shared_ptr<const WordList> list = OpenWordList(c.engine, environment, streams);
  if (!list) return ExitFailure;
  bool allListed = true;
  // Every word gets its line, even after one that is not listed: of three words with the second
  // unlisted, three lines appear and the status is ExitNegative.
  for (const std::string& word : c.operands) {
    const bool listed = IsListed(*list, word);
    allListed = allListed && listed;
    std::fprintf(streams.results, "%s: %s\n", word.c_str(),
                 listed ? "Woord staat in de woordenlijst" : "Woord staat NIET in de woordenlijst");
  }
  return allListed ? ExitSuccess : ExitNegative;
}

}  // namespace

std::string ErrorText(int error) { return FailureReason(error); }

// Returning the status lets a caller write the message and leave in one statement; text needs no
// line end of its own.
int Fail(Streams& streams, const std::string& text) {
  std::fprintf(streams.messages, "rasterbok-cli: %s\n", text.c_str());
  return ExitFailure;
}

bool CreateOutputFolder(const std::filesystem::path& path, Streams& streams) {
  // For web/partij.htm this is web; a bare partij.htm gives an empty path, meaning the current
  // folder, which needs no making.
  const std::filesystem::path folder = path.parent_path();
  std::error_code error;
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
  // Makes missing parents as well. This overload reports a failure through error instead of
  // throwing, and overwrites whatever is_directory left there, so the test below judges the
  // creation alone.
  std::filesystem::create_directories(folder, error);
  if (!error) return true;
  Fail(streams, "kan de map " + TextFromPath(folder) + " niet aanmaken (" + ErrorText(error.value()) + ")");
  return false;
}

int RunCommand(const CommandLine& commandLine, const Environment& environment, Streams& streams) {
  switch (commandLine.command) {
    case Command::Help:
      std::fputs(HelpOrVersionText(commandLine).c_str(), streams.results);
      return ExitSuccess;
    case Command::Check: return RunCheck(commandLine, environment, streams);
    case Command::Settings: return RunSettings(commandLine, environment, streams);
    case Command::Analyse: return RunAnalyse(commandLine, environment, streams);
    case Command::Save: return RunSave(commandLine, environment, streams);
    case Command::Validate: return RunValidate(commandLine, environment, streams);
    case Command::Draw: return RunDraw(commandLine, environment, streams);
    case Command::Auto: return RunAuto(commandLine, environment, streams);
    case Command::Results: return RunResults(commandLine, environment, streams);
    case Command::Answer: return RunAnswer(commandLine, environment, streams);
    case Command::Prepare: return RunPrepare(commandLine, environment, streams);
    case Command::RoomResult: return RunRoomResult(commandLine, streams);
    case Command::Merge: return RunMerge(commandLine, environment, streams);
  }
  // Reached only by a value outside the cases above; without a default, compilers can warn about a
  // new Command left out.
  return ExitFailure;
}

}  // namespace rasterbok::cli
