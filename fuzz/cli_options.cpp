// rasterbok-cli's command line: any arguments parse without a crash into either one message on
// one line or a command line whose numbers lie in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_setup.h"
#include "tools/cli/options.h"

// The input is the argument list with a NUL byte after each argument.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rasterbok;
  using fuzz::Require;
  const std::vector<std::string> args = fuzz::InputArguments(data, size, 64);
  const cli::ParseResult result = cli::ParseCommandLine(args);
  if (!result.error.empty()) {
    Require(result.error.find('\n') == std::string::npos);
    return 0;
  }
  const cli::CommandLine& c = result.commandLine;
  Require(c.engine.turnCount >= MinTurnCount && c.engine.turnCount <= MaxTurns);
  Require(c.draw.loops >= 1 && c.draw.loops <= cli::MaxLoops);
  Require(!c.engine.threadCount || (*c.engine.threadCount >= 0 && *c.engine.threadCount <= cli::MaxThreads));
  Require(!c.engine.blankSymbol || *c.engine.blankSymbol == '*' || *c.engine.blankSymbol == '+');
  if (c.command == cli::Command::Validate) {
    Require(c.entry.turn >= 0 && c.entry.turn < c.engine.turnCount);
    Require(c.entry.row >= 0 && c.entry.row < BoardSize && c.entry.column >= 0 && c.entry.column < BoardSize);
  }
  if (c.command == cli::Command::Auto) Require(c.draw.outputPath.has_value());
  return 0;
}
