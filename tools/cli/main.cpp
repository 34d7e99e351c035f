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
#include "platform/program_folder.h"
#include "tools/cli/program_folder.h"
#include "tools/cli/text_path.h"

int main(int argc, char** argv) {
  using namespace rasterbok::cli;
  std::FILE* results = stdout;
  Streams streams{results, stderr, isatty(STDERR_FILENO) == 1};

  const std::vector<std::string> args = ProgramArguments(argc, argv);
  const ParseResult parsed = ParseCommandLine(args);
  int status = ExitFailure;
  if (!parsed.error.empty()) {
    Fail(streams, parsed.error + " (zie rasterbok-cli --help)");
  } else {
    const Environment environment{rasterbok::ProgramFolder(rasterbok::EnvironmentPath("RASTERBOK_HOME"),
                                                           rasterbok::EnvironmentPath("HOME")),
                                  SpareWordLists(RunningExecutable(), RASTERBOK_CLI_BUILD_FOLDER, RASTERBOK_BUILD_WORDLIST)};
    status = RunCommand(parsed.commandLine, environment, streams);
  }
  if (std::fflush(results) != 0 || std::ferror(results)) {
    std::fputs("rasterbok-cli: kan de resultaten niet schrijven\n", stderr);
    status = ExitFailure;
  }
  return status;
}
