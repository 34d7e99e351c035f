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
  CannotOpen,  // missing, not a regular file, or unreadable: nothing changed
};

// Reads the settings file at path; a pipe or device is refused at once. With CannotOpen, failure
// (when given) gets the error code (failure_reason.h).
SettingsRead ReadSettingsAt(const std::filesystem::path& path, Settings& settings, LetterTable& letters,
                            int* failure = nullptr);

}  // namespace rasterbok::cli
