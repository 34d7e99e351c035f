// The subcommands of a simultaneous evening: prepare (a game made into the prepared game the rooms
// play), room-result (a room's players written as its result) and merge (the rooms' results
// judged again and ranked together).
#pragma once

#include "tools/cli/commands.h"

namespace rasterbok::cli {

int RunPrepare(const CommandLine& commandLine, const Environment& environment, Streams& streams);
int RunRoomResult(const CommandLine& commandLine, Streams& streams);
int RunMerge(const CommandLine& commandLine, const Environment& environment, Streams& streams);

}  // namespace rasterbok::cli
