// rasterbok-cli: the game master's batch work without the window.
//
// Standard output carries only results, in forms other programs can read; every message,
// the engine's diagnostics among them, goes to standard error.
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
  std::FILE* results = stdout;
  Streams streams{results, stderr, isatty(STDERR_FILENO) == 1};

  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseCommandLine(args);
  int status = ExitFailure;
  if (!parsed.error.empty()) {
    Fail(streams, parsed.error + " (zie rasterbok-cli --help)");
  } else {
    const Environment environment{ProgramFolder(std::getenv("RASTERBOK_HOME"), std::getenv("HOME")),
                                  SpareWordLists(RunningExecutable(), RASTERBOK_CLI_BUILD_FOLDER, RASTERBOK_BUILD_WORDLIST)};
    status = RunCommand(parsed.commandLine, environment, streams);
  }
  if (std::fflush(results) != 0 || std::ferror(results)) {
    std::fputs("rasterbok-cli: kan de resultaten niet schrijven\n", stderr);
    status = ExitFailure;
  }
  return status;
}
