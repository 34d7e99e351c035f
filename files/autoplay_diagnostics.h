// What the automatic game leaves behind when a rack it kept yields no move once stored, for
// whoever looks into it later. Under the working folder (empty: the working directory):
//
//   resultaten/0trekkingen.txt     the line "<turn>\t<rack>" appended, CR LF ended
//   resultaten/NOBESTE_<k>.html    the game as it stands, as WriteHtmlPage writes it
//
// The folder resultaten is not created: without it neither file is written, and nothing is said.
#pragma once

#include <filesystem>
#include <string>

#include "engine/game_state.h"
#include "engine/settings.h"

namespace rasterbok {

// The log line and diagnostic page number page of that turn; a file that cannot be written is
// passed over.
void WriteNoMoveDiagnostics(const std::filesystem::path& workingFolder, const GameState& state,
                            const Settings& settings, int turn, const std::string& rack, int page);

}  // namespace rasterbok
