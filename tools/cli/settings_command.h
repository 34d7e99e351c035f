/*
 * Entry point of the settings subcommand, which prints settings and writes no file.
 */
#pragma once

#include "tools/cli/commands.h"

namespace rasterbok::cli {

int RunSettings(const CommandLine& commandLine, const Environment& environment, Streams& streams);

}  // namespace rasterbok::cli
