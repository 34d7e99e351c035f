#include "files/autoplay_diagnostics.h"

#include "files/file_output.h"
#include "files/html_export.h"

namespace rasterbok {

void WriteNoMoveDiagnostics(const std::filesystem::path& workingFolder, const GameState& state,
                            const Settings& settings, int turn, const std::string& rack, int page) {
  const std::filesystem::path folder = workingFolder / "resultaten";
  // CR LF line ends on every platform, like the program's other text outputs.
  AppendToFile(folder / "0trekkingen.txt", std::to_string(turn) + '\t' + rack + "\r\n");
  WriteHtmlPage(state, settings, folder / ("NOBESTE_" + std::to_string(page) + ".html"));
}

}  // namespace rasterbok
