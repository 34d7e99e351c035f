// The subcommands of a duplicate evening: results (the ranking of the players' answers, the
// answers turn by turn, the result page) and answer (one answer stored and judged).
#pragma once

#include "tools/cli/commands.h"

namespace rasterbok::cli {

int RunResults(const CommandLine& commandLine, const Environment& environment, Streams& streams);
int RunAnswer(const CommandLine& commandLine, const Environment& environment, Streams& streams);

}  // namespace rasterbok::cli
