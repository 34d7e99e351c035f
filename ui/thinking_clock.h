// The thinking clock of a turn: once a rack is drawn it counts the think time down a second at a
// time, sounds the first signal from 30 to 27 seconds left and the second from 3 to 1, and beeps
// when the time is up. It keeps its seconds in UiState, where the board painter reads them; the
// main window shows and hides its controls around it.
#pragma once

#include "engine/settings.h"
#include "platform/platform.h"
#include "ui/ui_state.h"

class QObject;
class QTimer;

namespace rasterbok {

class ThinkingClock {
 public:
  // The tick timer is made a child of owner; its timeout is for the owner to connect to Tick.
  ThinkingClock(UiState& ui, const Settings& settings, Platform& platform, QObject* owner);

  // Counts down from the settings' think time.
  void Start();
  // Ends the count early, without a sound.
  void Stop();
  // One second has passed: the signals of that second sound. True when the time is up; the
  // exclamation beep has sounded then and the timer stands still.
  bool Tick();
  // The first signal (second false) or the second, from the program folder's sound files.
  void PlaySignal(bool second);

  QTimer* Timer() const { return timer_; }

 private:
  UiState& ui_;
  const Settings& settings_;
  Platform& platform_;
  QTimer* timer_;
};

}  // namespace rasterbok
