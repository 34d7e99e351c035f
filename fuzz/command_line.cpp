// The command line of start-up: the input is split into arguments at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_setup.h"
#include "ui/startup_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> arguments = rasterbok::fuzz::InputArguments(data, size);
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
