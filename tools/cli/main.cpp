// rasterbok-cli: the game master's batch work without the window.
//
// Standard output carries only results, in forms other programs can read. Whatever the engine
// itself writes to standard output (the analysis's "Onbekende letter" line) is a message, so the
// results go to a copy of the original standard output and descriptor 1 is pointed at standard
// error before any command runs.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/cli/options.h"
#include "tools/cli/program_folder.h"

int main(int argc, char** argv) {
  using namespace rasterbok::cli;
  const int resultsDescriptor = dup(STDOUT_FILENO);
  std::FILE* results = resultsDescriptor >= 0 ? fdopen(resultsDescriptor, "w") : nullptr;
  if (results == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::fputs("rasterbok-cli: kan de standaarduitvoer niet gebruiken\n", stderr);
    return ExitFailure;
  }
  Streams streams{results, stderr, isatty(STDERR_FILENO) == 1};

  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseCommandLine(args);
  int status = ExitFailure;
  if (!parsed.error.empty()) {
    Fail(streams, parsed.error + " (zie rasterbok-cli --help)");
  } else {
    const Environment environment{ProgramFolder(std::getenv("RASTERBOK_HOME"), std::getenv("HOME"))};
    status = RunCommand(parsed.commandLine, environment, streams);
  }
  if (std::fflush(results) != 0 || std::ferror(results)) {
    std::fputs("rasterbok-cli: kan de resultaten niet schrijven\n", stderr);
    status = ExitFailure;
  }
  std::fclose(results);
  return status;
}
