/*
 * Counts the think time down in ui_.clockSeconds. Start loads the seconds and runs the timer, each
 * Tick takes one off and sounds what the new value calls for, and at zero Tick stops the timer.
 */
#include "ui/thinking_clock.h"

#include <QTimer>

#include "ui/signal_sound.h"

namespace rasterbok {
namespace {

constexpr int FirstSignalFrom = 27, FirstSignalTo = 30;
constexpr int SecondSignalFrom = 1, SecondSignalTo = 3;
constexpr int ClockTickMs = 1000;

}  // namespace

ThinkingClock::ThinkingClock(UiState& ui, const Settings& settings, Platform& platform, QObject* owner)
    : ui_(ui), settings_(settings), platform_(platform), timer_(new QTimer(owner)) {
  timer_->setInterval(ClockTickMs);
}

void ThinkingClock::Start() {
  timer_->start(ClockTickMs);
  ui_.clockSeconds = settings_.thinkTime;
}

void ThinkingClock::Stop() { timer_->stop(); }

bool ThinkingClock::Tick() {
  // Counted down before the ranges are tested, so a think time of 30 gives its first signal at 29.
  --ui_.clockSeconds;
  if (ui_.clockSeconds >= FirstSignalFrom && ui_.clockSeconds <= FirstSignalTo) PlaySignal(false);
  if (ui_.clockSeconds >= SecondSignalFrom && ui_.clockSeconds <= SecondSignalTo) PlaySignal(true);
  if (ui_.clockSeconds > 0) return false;
  platform_.MessageBeep(SystemSound::Exclamation);
  timer_->stop();
  return true;
}

void ThinkingClock::PlaySignal(bool second) {
  // The qualified name is needed: a plain PlaySignal would find this member, not the free
  // function.
  rasterbok::PlaySignal(platform_, settings_, ui_.programFolder, second);
}

}  // namespace rasterbok
