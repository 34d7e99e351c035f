// The clock: starting and stopping, what it hides, the signal ticks and the sound fallbacks.
// The tick is called directly; nothing waits for real seconds.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "engine/analysis.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

// Fixture for a main window of fixed size whose program folder is a temporary one, so a test
// decides which sound files the clock can find. Time passes through direct ClockTick calls, and
// sounds are read from the lists that platform_ records.
class ClockTest : public WindowTest {
 protected:
  ClockTest() {
    ui_.programFolder = folder_.Path();
    Window().resize(1200, 800);
    // The layout checks compute their expected rectangles for 1200 by 800 as well, so these
    // numbers and theirs must change together.
    ui_.clientWidth = 1200;
    ui_.clientHeight = 800;
    Window().LayoutMainWindow();
  }
  void Draw() {
    // The clock refuses to start while the turn has no rack, so a test that wants it running calls
    // this first.
    state_.turns[0].rack = "AAPKESS";
    StandardRefresh(state_, settings_);
  }
  // The tick numbers (from 1) at which each signal file was played.
  std::vector<std::pair<int, std::string>> RunClock() {
    Draw();
    Window().Command(CommandClockKey, false);
    std::vector<std::pair<int, std::string>> played;
    // The cap keeps a clock that fails to stop from looping forever; it must stay above the
    // longest think time used, 180.
    for (int tick = 1; ui_.ClockRunning() && tick <= 1000; ++tick) {
      // Remembering the count before the tick lets the loop below credit new files to this tick,
      // even if one tick plays several.
      const std::size_t before = platform_.playedFiles.size();
      Window().ClockTick();
      for (std::size_t i = before; i < platform_.playedFiles.size(); ++i) {
        played.emplace_back(tick, platform_.playedFiles[i].filename().string());
      }
      // Set just when the clock ends by itself. After a run that hits the cap it keeps its earlier
      // value, which then differs from the expected think time.
      if (!ui_.ClockRunning()) lastTick_ = tick;
    }
    return played;
  }
  // Both ends are included: Ticks(17, 19, f) gives the three entries 17, 18 and 19.
  static std::vector<std::pair<int, std::string>> Ticks(int from, int to, const std::string& file) {
    std::vector<std::pair<int, std::string>> ticks;
    for (int tick = from; tick <= to; ++tick) ticks.emplace_back(tick, file);
    return ticks;
  }
  // The result follows the order of the commands below, with the best-move list last, so expected
  // vectors depend on that order. isHidden() reports a control's own state, which works even when
  // the window itself is not shown.
  std::vector<bool> HiddenControls() {
    std::vector<bool> hidden;
    for (int command : {CommandSave, CommandOpen, CommandAuto, CommandNew, CommandDraw, CommandClock}) {
      hidden.push_back(Window().Button(command)->isHidden());
    }
    hidden.push_back(Window().BestMoveList()->isHidden());
    return hidden;
  }

  TempFolder folder_;
  int lastTick_ = 0;
};

TEST_F(ClockTest, WithoutARackF3DoesNothing) {
  Window().Command(CommandClockKey, false);
  EXPECT_FALSE(ui_.ClockRunning());
  EXPECT_FALSE(Window().ClockTimer()->isActive());
  EXPECT_EQ(Window().Button(CommandClock)->text(), QStringLiteral("&Klok (F3)"));
}

TEST_F(ClockTest, RunningHidesFiveButtonsAndTheListAndRenamesTheClockButton) {
  Draw();
  // The think time has to be in place before the start, because the countdown begins from it.
  settings_.thinkTime = 60;
  Window().Command(CommandClockKey, false);
  EXPECT_TRUE(ui_.ClockRunning());
  EXPECT_EQ(ui_.clockSeconds, 60);
  EXPECT_TRUE(Window().ClockTimer()->isActive());
  EXPECT_EQ(Window().ClockTimer()->interval(), 1000);
  // The single false is the sixth entry, the clock button, which must stay reachable to stop the
  // clock.
  EXPECT_EQ(HiddenControls(), (std::vector<bool>{true, true, true, true, true, false, true}));
  EXPECT_EQ(Window().Button(CommandClock)->text(), QStringLiteral("Stop &klok (F3)"));
  const PixelRect beside = ComputeMainLayout(1200, 800, 24, true).buttons[CommandClock];
  EXPECT_EQ(Window().Button(CommandClock)->geometry(), QRect(beside.x, beside.y, beside.width, beside.height));
  EXPECT_FALSE(Window().TurnList()->isHidden());
  EXPECT_FALSE(Window().TotalField()->isHidden());

  for (int i = 0; i < 50; ++i) Window().ClockTick();  // 10 seconds left, after the first signal
  // Drops whatever the first signal sounded, so that the check after the stop hears the stop
  // alone.
  platform_.beeps.clear();
  // The key command started the clock and the button's command stops it: both toggle the same
  // clock.
  Window().Command(CommandClock, false);  // stopped early: nothing sounds
  EXPECT_FALSE(ui_.ClockRunning());
  EXPECT_FALSE(Window().ClockTimer()->isActive());
  EXPECT_TRUE(platform_.beeps.empty());
  EXPECT_EQ(HiddenControls(), std::vector<bool>(7, false));
  EXPECT_EQ(Window().Button(CommandClock)->text(), QStringLiteral("&Klok (F3)"));
  const PixelRect back = ComputeMainLayout(1200, 800, 24, false).buttons[CommandClock];
  EXPECT_EQ(Window().Button(CommandClock)->geometry(), QRect(back.x, back.y, back.width, back.height));
}

TEST_F(ClockTest, SignalTicksForThinkTimes180And20And27) {
  // The content is a mere placeholder; the platform records the path, so the file just has to
  // exist.
  folder_.Write("asterisk.wav", "RIFF");
  folder_.Write("asterisk2.wav", "RIFF");
  struct Case {
    int thinkTime;
    std::vector<std::pair<int, std::string>> played;
  };
  std::vector<Case> cases;
  // After tick n, 180 - n seconds remain. Ticks 150 to 153 therefore leave 30 to 27 seconds, and
  // 177 to 179 leave 3 to 1.
  auto full = Ticks(150, 153, "asterisk.wav");
  for (const auto& tick : Ticks(177, 179, "asterisk2.wav")) full.push_back(tick);
  cases.push_back({180, full});
  cases.push_back({20, Ticks(17, 19, "asterisk2.wav")});
  // Starting at 27 plays nothing by itself, and the first tick already leaves 26, below the first
  // signal's range. Just the last three ticks sound, at 3, 2 and 1 seconds left.
  cases.push_back({27, Ticks(24, 26, "asterisk2.wav")});
  // The cases share one window, so each run must end with a stopped clock; otherwise the next
  // start command would stop it instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thinkTime);
    settings_.thinkTime = c.thinkTime;
    platform_.beeps.clear();
    platform_.playedFiles.clear();
    EXPECT_EQ(RunClock(), c.played);
    EXPECT_EQ(lastTick_, c.thinkTime);  // the clock stops by itself at 0
    EXPECT_EQ(platform_.beeps, std::vector<SystemSound>{SystemSound::Exclamation});
    EXPECT_FALSE(Window().ClockTimer()->isActive());
    EXPECT_EQ(Window().Button(CommandClock)->text(), QStringLiteral("&Klok (F3)"));
  }
}

TEST_F(ClockTest, SoundFallbacks) {
  const std::filesystem::path first = folder_ / "asterisk.wav";
  const std::filesystem::path second = folder_ / "asterisk2.wav";
  // One row of the fallback chain. A missing second file is replaced by the first; without files a
  // tone of the set frequency and duration sounds; if either is 0, the system sound takes over.
  struct Case {
    const char* what;
    bool firstFile, secondFile;
    int frequency, duration;
    std::vector<std::filesystem::path> played;  // for the first signal, then the second
    std::vector<std::pair<int, int>> tones;
    std::vector<SystemSound> beeps;
  };
  const Case cases[] = {
      {"only asterisk.wav", true, false, 880, 300, {first, first}, {}, {}},
      {"both files", true, true, 880, 300, {first, second}, {}, {}},
      {"no file, 880 Hz 300 ms", false, false, 880, 300, {}, {{880, 300}, {880, 300}}, {}},
      {"no file, frequency 0", false, false, 0, 300, {}, {}, {SystemSound::Asterisk, SystemSound::Asterisk}},
      {"no file, duration 0", false, false, 880, 0, {}, {}, {SystemSound::Asterisk, SystemSound::Asterisk}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the folder, so files of the previous case go first. Removing a file that
    // does not exist is no error here.
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    if (c.firstFile) folder_.Write("asterisk.wav", "RIFF");
    if (c.secondFile) folder_.Write("asterisk2.wav", "RIFF");
    settings_.signalFrequency = c.frequency;
    settings_.signalDuration = c.duration;
    platform_.playedFiles.clear();
    platform_.tones.clear();
    platform_.beeps.clear();
    // The argument picks the signal: false the first, true the second. The order of these calls is
    // the order of the expected entries.
    Window().PlaySignal(false);
    Window().PlaySignal(true);
    // All three lists are compared, so a signal that sounds in two ways at once fails too.
    EXPECT_EQ(platform_.playedFiles, c.played);
    EXPECT_EQ(platform_.tones, c.tones);
    EXPECT_EQ(platform_.beeps, c.beeps);
  }
}


}  // namespace
}  // namespace rasterbok
