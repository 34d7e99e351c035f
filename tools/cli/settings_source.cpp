#include "tools/cli/settings_source.h"

#include <fstream>
#include <vector>

#include "files/settings_file.h"

namespace rasterbok::cli {

SettingsRead ReadSettingsAt(const std::filesystem::path& path, Settings& settings, LetterTable& letters) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return SettingsRead::CannotOpen;
  std::ifstream in(path, std::ios::binary);
  if (!in) return SettingsRead::CannotOpen;
  // Nothing after the fields of version 7 is ever read.
  std::vector<std::uint8_t> bytes(SettingsFileSize);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return SettingsRead::CannotOpen;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (!ParseSettingsFile(bytes, settings, letters)) return SettingsRead::Unusable;
  UpdateBagLineHeight(settings);
  return SettingsRead::Read;
}

}  // namespace rasterbok::cli
