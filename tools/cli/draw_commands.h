// The subcommands that deal racks: draw and auto.
#pragma once

#include "tools/cli/commands.h"

namespace rasterbok::cli {

int RunDraw(const CommandLine& commandLine, const Environment& environment, Streams& streams);
int RunAuto(const CommandLine& commandLine, const Environment& environment, Streams& streams);

}  // namespace rasterbok::cli
