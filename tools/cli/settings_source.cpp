/*
 * Reads a settings file in two steps, bytes first and fields second, and gives each step its own
 * failure result. The error code is passed on only when the bytes could not be read.
 */
#include "tools/cli/settings_source.h"

#include <cstdint>
#include <span>
#include <string>

#include "files/native_file.h"
#include "files/settings_file.h"

namespace rasterbok::cli {

SettingsRead ReadSettingsAt(const std::filesystem::path& path, Settings& settings, LetterTable& letters,
                            int* failure) {
  // Nothing after the fields of version 7 is ever read.
  std::string bytes;
  if (const int error = ReadRegularFile(path, SettingsFileSize, bytes); error != 0) {
    if (failure) *failure = error;
    return SettingsRead::CannotOpen;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!ParseSettingsFile(std::span(data, bytes.size()), settings, letters)) return SettingsRead::Unusable;
  // The line height depends on the bag font, which parsing may have changed.
  UpdateBagLineHeight(settings);
  return SettingsRead::Read;
}

}  // namespace rasterbok::cli
