// Settings files named on the command line: read as the program's loader reads its own file,
// never written.
#pragma once

#include <filesystem>

#include "engine/game_state.h"
#include "engine/settings.h"

namespace rasterbok::cli {

// The screen the default fonts are sized for when no window exists (the full-screen client size
// of a common 1920 x 1080 display).
constexpr int HeadlessScreenWidth = 1920;
constexpr int HeadlessScreenHeight = 1080;

enum class SettingsRead {
  Read,        // the fields the file holds are set, bagLineHeight follows bagFont
  Unusable,    // no whole version number, or a version above 7: nothing changed
  CannotOpen,  // missing, a folder, or unreadable: nothing changed
};

SettingsRead ReadSettingsAt(const std::filesystem::path& path, Settings& settings, LetterTable& letters);

}  // namespace rasterbok::cli
