// "voorkeuren.txt" in the program folder: the user's answers that are asked once and kept (the
// club's name of a room's result, and whatever other parts of the program keep there). One line a
// preference, "key TAB value", CR LF written, LF or CR LF read. A key the reader does not know is
// kept as it was when another one is set, so that each part of the program reads and writes only
// its own keys.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rasterbok {

constexpr char PreferencesFileName[] = "voorkeuren.txt";

// "Telefoons": which of a player's answers counts ("laatste" or "eerste").
inline constexpr char PhoneRuleKey[] = "telefoons-regel";
// The club's name on a room's result.
inline constexpr char ClubKey[] = "club";

class Preferences {
 public:
  // The value of key; nothing when the file has no such line.
  std::optional<std::string> Get(std::string_view key) const;
  // Sets key's value: its line keeps its place, a new key goes last. A key or value holding a
  // line break or a key holding a TAB is refused (false).
  bool Set(std::string_view key, std::string_view value);
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

  // The file's text (LF line ends) and back; a line without TAB, or with an empty key, is left out.
  std::string Text() const;
  static Preferences Parse(std::string_view text);

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// Reads folder/voorkeuren.txt; empty preferences when it is missing or cannot be read, or when
// there is no program folder (folder empty).
Preferences ReadPreferencesFile(const std::filesystem::path& folder);
// Writes it whole or not at all. Returns 0 or the error code (ENOENT without a program folder).
int WritePreferencesFile(const std::filesystem::path& folder, const Preferences& preferences);

}  // namespace rasterbok
