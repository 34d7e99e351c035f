// The subcommands that read a game: analyse, save and validate.
#pragma once

#include "tools/cli/commands.h"

namespace rasterbok::cli {

int RunAnalyse(const CommandLine& commandLine, const Environment& environment, Streams& streams);
int RunSave(const CommandLine& commandLine, const Environment& environment, Streams& streams);
int RunValidate(const CommandLine& commandLine, const Environment& environment, Streams& streams);

}  // namespace rasterbok::cli
