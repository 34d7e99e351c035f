/*
 * Runs PlaySignal over a table of folder contents and tone settings, with a scripted platform that
 * records sounds instead of making them. The order checked is a sound file first, then the tone
 * from the settings, then the system sound. Each case has its own folder and platform, and all
 * three records are compared, so an extra sound fails as surely as a missing one.
 */
#include "ui/signal_sound.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

struct SignalCase {
  const char* name;
  bool second;
  std::vector<std::string> files;       // in the program folder
  std::vector<std::string> unplayable;  // present but not playable
  int frequency;
  int duration;
  std::vector<std::string> played;      // the files tried, in order
  bool beeped;                          // the tone of the settings
  bool asterisk;                        // the system sound
};

TEST(PlaySignalTest, SoundFilesThenTheBeepThenTheSystemSound) {
  const std::vector<SignalCase> cases = {
      {"first, file", false, {"asterisk.wav", "asterisk2.wav"}, {}, 880, 300, {"asterisk.wav"}, false, false},
      {"second prefers its own file", true, {"asterisk.wav", "asterisk2.wav"}, {}, 0, 0, {"asterisk2.wav"}, false, false},
      {"second falls back to the first file", true, {"asterisk.wav"}, {}, 0, 0, {"asterisk.wav"}, false, false},
      {"first never plays the second file", false, {"asterisk2.wav"}, {}, 880, 300, {}, true, false},
      {"an unplayable file", true, {"asterisk2.wav"}, {"asterisk2.wav"}, 880, 300, {"asterisk2.wav"}, true, false},
      {"no file, no beep", false, {}, {}, 880, 0, {}, false, true},
      {"no file, a negative pitch", true, {}, {}, -1, 300, {}, false, true},
  };
  for (const SignalCase& test : cases) {
    TempFolder folder;
    for (const std::string& file : test.files) folder.Write(file, "RIFF");
    ScriptedPlatform platform;
    // Playback succeeds unless the name is listed as unplayable. The attempt is recorded either
    // way, which is why the unplayable case expects both asterisk2.wav and the tone.
    platform.playResult = [&](const std::filesystem::path& file) {
      return std::find(test.unplayable.begin(), test.unplayable.end(), file.filename().string()) == test.unplayable.end();
    };
    Settings settings;
    settings.signalFrequency = test.frequency;
    settings.signalDuration = test.duration;
    PlaySignal(platform, settings, folder.Path(), test.second);

    std::vector<std::filesystem::path> played;
    for (const std::string& file : test.played) played.push_back(folder / file);
    EXPECT_EQ(platform.playedFiles, played) << test.name;
    using Tones = std::vector<std::pair<int, int>>;
    // The expected pair is fixed, so a new row with beeped set has to use 880 and 300 too.
    EXPECT_EQ(platform.tones, test.beeped ? Tones({{880, 300}}) : Tones()) << test.name;
    using Sounds = std::vector<SystemSound>;
    EXPECT_EQ(platform.beeps, test.asterisk ? Sounds{SystemSound::Asterisk} : Sounds{}) << test.name;
  }
}

}  // namespace
}  // namespace rasterbok
