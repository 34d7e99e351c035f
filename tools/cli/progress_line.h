// The progress of a long automatic game on a terminal: one line, rewritten in place, with the
// turn reached, the loops done for it and the time elapsed. Shown only once the run has taken a
// second, at most ten times a second, and never when standard error is not a terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>

#include "engine/game_state.h"

namespace rasterbok::cli {

class ProgressLine {
 public:
  ProgressLine(std::FILE* terminal, bool enabled, int turnCount,
               std::chrono::milliseconds showAfter = std::chrono::seconds(1));

  // May be called from any thread.
  void Report(const EngineProgress& progress);
  // Ends the line when one was shown.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* terminal_;
  bool enabled_;
  int turnCount_;
  std::chrono::milliseconds showAfter_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastShown_{};
  bool shown_ = false;
  std::mutex mutex_;
};

}  // namespace rasterbok::cli
