// The clock's two signals: a sound file of the program folder when there is one, else the beep
// the user set, else the system's asterisk sound.
#pragma once

#include <filesystem>

#include "engine/settings.h"
#include "platform/platform.h"

namespace rasterbok {

inline constexpr char FirstSignalFile[] = "asterisk.wav";
inline constexpr char SecondSignalFile[] = "asterisk2.wav";

// Plays the first signal (second false) or the second. The second prefers "asterisk2.wav" and
// falls back to "asterisk.wav"; the first uses "asterisk.wav" only. Without a file that plays, a
// beep of signalFrequency Hz for signalDuration ms when both are above 0, otherwise the system's
// asterisk sound. Returns when the sound has ended.
void PlaySignal(Platform& platform, const Settings& settings, const std::filesystem::path& programFolder, bool second);

}  // namespace rasterbok
