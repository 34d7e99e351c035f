// The program's own preferences beside the settings, kept in "voorkeuren.txt" in the program
// folder: one "key TAB value" per line (LF), in the order read. A line without a tab, an empty key
// or a key seen before is skipped; keys this program does not know are kept as they are, so that
// writing one preference never loses another.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rasterbok {

inline constexpr char PreferencesFileName[] = "voorkeuren.txt";
constexpr std::size_t MaxPreferencesBytes = 64 * 1024;

// "Telefoons": which of a player's answers counts ("laatste" or "eerste").
inline constexpr char PhoneRuleKey[] = "telefoons-regel";

class Preferences {
 public:
  static Preferences Parse(std::string_view text);
  std::string Text() const;

  std::optional<std::string> Value(std::string_view key) const;
  // A key or value holding a tab or a line break is not stored.
  void Set(std::string_view key, std::string_view value);

 private:
  std::vector<std::pair<std::string, std::string>> lines_;
};

// The preferences in the program folder; none when the file is missing or cannot be read.
Preferences ReadPreferences(const std::filesystem::path& programFolder);
// Replaces the file through the file layer. False when it could not be written (the file before
// stays as it was).
bool WritePreferences(const std::filesystem::path& programFolder, const Preferences& preferences);

}  // namespace rasterbok
