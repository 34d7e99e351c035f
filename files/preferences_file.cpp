#include "files/preferences_file.h"

#include <algorithm>

#include "files/file_output.h"
#include "files/native_file.h"

namespace rasterbok {
namespace {

bool Storable(std::string_view text) { return text.find_first_of("\t\r\n") == std::string_view::npos; }

}  // namespace

Preferences Preferences::Parse(std::string_view text) {
  Preferences preferences;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) continue;
    const std::string_view key = line.substr(0, tab);
    const std::string_view value = line.substr(tab + 1);
    if (preferences.Value(key) || !Storable(value)) continue;
    preferences.lines_.emplace_back(std::string(key), std::string(value));
  }
  return preferences;
}

std::string Preferences::Text() const {
  std::string text;
  for (const auto& [key, value] : lines_) text += key + '\t' + value + '\n';
  return text;
}

std::optional<std::string> Preferences::Value(std::string_view key) const {
  const auto found = std::find_if(lines_.begin(), lines_.end(), [key](const auto& line) { return line.first == key; });
  if (found == lines_.end()) return std::nullopt;
  return found->second;
}

void Preferences::Set(std::string_view key, std::string_view value) {
  if (key.empty() || !Storable(key) || !Storable(value)) return;
  const auto found = std::find_if(lines_.begin(), lines_.end(), [key](const auto& line) { return line.first == key; });
  if (found != lines_.end()) {
    found->second = std::string(value);
  } else {
    lines_.emplace_back(std::string(key), std::string(value));
  }
}

Preferences ReadPreferences(const std::filesystem::path& programFolder) {
  std::string content;
  if (programFolder.empty() || ReadRegularFile(programFolder / PreferencesFileName, MaxPreferencesBytes, content) != 0) {
    return {};
  }
  return Preferences::Parse(content);
}

bool WritePreferences(const std::filesystem::path& programFolder, const Preferences& preferences) {
  if (programFolder.empty()) return false;
  return ReplaceFile(programFolder / PreferencesFileName, preferences.Text()) == 0;
}

}  // namespace rasterbok
