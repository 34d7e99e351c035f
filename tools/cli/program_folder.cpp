#include "tools/cli/program_folder.h"

namespace rasterbok::cli {

std::filesystem::path ProgramFolder(const char* rasterbokHome, const char* home) {
  if (rasterbokHome != nullptr && *rasterbokHome != '\0') return rasterbokHome;
  const std::filesystem::path base = home != nullptr && *home != '\0' ? home : ".";
  return base / "Rasterbok";
}

}  // namespace rasterbok::cli
