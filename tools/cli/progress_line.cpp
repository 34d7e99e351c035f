/*
 * Rewrites one terminal line by starting each report with a carriage return, and closes it with a
 * newline once something has been shown. Report and Finish share one mutex, so reports from
 * several threads cannot mix their text or race on the time and shown flags.
 */
#include "tools/cli/progress_line.h"

namespace rasterbok::cli {

ProgressLine::ProgressLine(std::FILE* terminal, bool enabled, int turnCount, std::chrono::milliseconds showAfter)
    : terminal_(terminal), enabled_(enabled), turnCount_(turnCount), showAfter_(showAfter) {}

void ProgressLine::Report(const EngineProgress& progress) {
  if (!enabled_) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  const Clock::time_point now = Clock::now();
  // A report that comes too soon is dropped, not kept for later.
  if (now - start_ < showAfter_ || now - lastShown_ < std::chrono::milliseconds(100)) return;
  lastShown_ = now;
  shown_ = true;
  // Whole seconds, rounded down: 125.9 seconds prints as 2:05.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  // The trailing blanks wipe what a longer earlier line left.
  std::fprintf(terminal_, "\rBeurt %d van %d, lus %d van %d, %lld:%02lld verstreken    ", progress.turn + 1,
               turnCount_, progress.loopsDone, progress.loopsTotal, static_cast<long long>(seconds / 60),
               static_cast<long long>(seconds % 60));
  std::fflush(terminal_);
}

void ProgressLine::Finish() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (shown_) std::fputc('\n', terminal_);
  shown_ = false;
}

}  // namespace rasterbok::cli
