/*
 * Keeps preferences as an ordered list of key and value pairs and moves them to and from a small
 * tab-separated text file. Reading passes the file's lines to Parse, which hands each usable line
 * to Set, so that stored and newly set pairs obey the same rules. Writing turns the whole list
 * into text and replaces the file. A caller that changes one preference must therefore read the
 * file first, or the other keys are lost.
 */
#include "files/preferences_file.h"

#include <algorithm>
#include <cerrno>

#include "files/file_output.h"

namespace rasterbok {
namespace {

// More lines than any use of the file holds: a wrong file is not read whole into memory.
constexpr std::size_t MaxPreferenceLines = 1000;

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::optional<std::string> Preferences::Get(std::string_view key) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [key](const auto& e) { return e.first == key; });
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

bool Preferences::Set(std::string_view key, std::string_view value) {
  // A value may hold tabs, since Parse splits a line at its first tab only.
  if (key.empty() || HoldsLineBreak(key) || HoldsLineBreak(value) || key.find('\t') != std::string_view::npos) {
    return false;
  }
  const auto found = std::find_if(entries_.begin(), entries_.end(), [key](const auto& e) { return e.first == key; });
  if (found != entries_.end()) {
    found->second = std::string(value);
  } else {
    entries_.emplace_back(std::string(key), std::string(value));
  }
  return true;
}

std::string Preferences::Text() const {
  std::string text;
  for (const auto& [key, value] : entries_) text += key + "\t" + value + "\n";
  return text;
}

Preferences Preferences::Parse(std::string_view text) {
  Preferences preferences;
  for (const std::string& line : SplitTextLines(text, MaxPreferenceLines)) {
    // "a TAB b TAB c" gives key "a" and value "b TAB c". Of two lines with the same key the last
    // value wins, at the place of the first.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    preferences.Set(std::string_view(line).substr(0, tab), std::string_view(line).substr(tab + 1));
  }
  return preferences;
}

Preferences ReadPreferencesFile(const std::filesystem::path& folder) {
  if (folder.empty()) return {};  // no program folder: nothing is kept, never the working folder's file
  std::vector<std::string> lines;
  if (ReadTextLines(folder / PreferencesFileName, MaxPreferenceLines, lines) != 0) return {};
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return Preferences::Parse(text);
}

int WritePreferencesFile(const std::filesystem::path& folder, const Preferences& preferences) {
  if (folder.empty()) return ENOENT;
  return ReplaceTextFile(folder / PreferencesFileName, preferences.Text());
}

}  // namespace rasterbok
