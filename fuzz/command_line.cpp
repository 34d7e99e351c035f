// The command line of start-up: the input is split into arguments at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/startup_args.h"

// Splits the input at NUL bytes into arguments and puts them through the start-up readers. It
// aborts when a turn count is neither the fallback nor within 11..50, when the switch reader
// disagrees with a plain text search, or when a result outgrows its source.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Starts with one empty argument so that back() is valid from the first byte; "a", NUL, "b"
  // gives two arguments.
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  const int turns = rasterbok::TurnCountFromArguments(arguments, 22);
  if (turns != 22 && (turns < 11 || turns > 50)) std::abort();

  const std::string line = rasterbok::CommandLineText(arguments);
  const rasterbok::StartupSwitches switches = rasterbok::SwitchesFromCommandLine(line);
  if (switches.bestOnly != (line.find("/beste") != std::string::npos)) std::abort();

  const std::vector<std::string> games = rasterbok::GamesToLoad(arguments);
  if (games.size() > arguments.size()) std::abort();

  // The Windows folder rules take any path.
  for (const std::string& argument : arguments) {
    rasterbok::WindowsFolderCheck(argument, true);
    if (rasterbok::WindowsProgramFolder(argument).size() > argument.size()) std::abort();
  }
  return 0;
}
