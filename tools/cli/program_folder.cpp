#include "tools/cli/program_folder.h"

#include "tools/cli/text_path.h"

namespace rasterbok::cli {

std::filesystem::path ProgramFolder(const char* rasterbokHome, const char* home) {
  if (rasterbokHome != nullptr && *rasterbokHome != '\0') return PathFromText(rasterbokHome);
#ifdef _WIN32
  (void)home;
  return "C:\\Rasterbok";
#else
  const std::filesystem::path base = home != nullptr && *home != '\0' ? home : ".";
  return base / "Rasterbok";
#endif
}

}  // namespace rasterbok::cli
