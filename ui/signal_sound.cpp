/*
 * Tries the sources of a clock signal in order of preference and stops at the first that works, so
 * each call makes one kind of sound.
 */
#include "ui/signal_sound.h"

namespace rasterbok {
namespace {

// A file that exists but fails to play counts as missing.
bool PlayIfPresent(Platform& platform, const std::filesystem::path& file) {
  return platform.FileExists(file) && platform.PlayWaveFile(file);
}

}  // namespace

void PlaySignal(Platform& platform, const Settings& settings, const std::filesystem::path& programFolder, bool second) {
  if (second && PlayIfPresent(platform, programFolder / SecondSignalFile)) return;
  if (PlayIfPresent(platform, programFolder / FirstSignalFile)) return;
  if (settings.signalDuration > 0 && settings.signalFrequency > 0) {
    platform.Beep(settings.signalFrequency, settings.signalDuration);
    return;
  }
  platform.MessageBeep(SystemSound::Asterisk);
}

}  // namespace rasterbok
