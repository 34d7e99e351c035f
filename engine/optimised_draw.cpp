#include "engine/optimised_draw.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/analysis.h"
#include "engine/drawing.h"
#include "engine/parallel_draw.h"
#include "engine/rack_loops.h"
#include "engine/thread_count.h"

namespace rasterbok {
namespace {

// The first look at the time the loops after the first took, in milliseconds: a draw shorter
// than this is never worth threads.
constexpr double FirstLook = 1.0;
// The clock is read only every so many loops.
constexpr int LoopsBetweenLooks = 4;
// The work a thread must get, in milliseconds of the one-by-one loops, for it to pay.
constexpr double WorkPerThread = 4.0;
// What the deciding thread does for every loop on threads whatever the analysis costs (drawing
// the rack, handing it out, taking its result back in loop order), in milliseconds: loops that
// cost less than a few times this gain nothing from threads, however many.
constexpr double SerialPerLoop = 0.004;
constexpr double ShortestLoopForThreads = 0.05;

// The algorithm as the user knows it, one loop after another on the calling thread: draw a rack,
// analyse it, keep it when it beats the kept one. The loops on several threads
// (parallel_draw.cpp) give the same results in every detail; with the default thread count the
// loops go over to them where the time taken so far tells that the loops left are worth it.
RackChoice ChooseRackOneByOne(GameState& state, const Settings& settings, int turn, const ChooseRackOptions& options) {
  RackChoice choice;
  RackKeeper keeper(settings);
  LoopAnalyser analyser(state, settings, turn, false, options.loopSearch);
  const int loops = settings.optimisationLoops;
  const bool mayGoOver = settings.threadCount <= 0 && loops > 1 && (!options.threads || options.threads->Size() > 1);
  // The first loop analyses the turn in full; the time is taken from the loops after it, looked at
  // once it reaches FirstLook, then whenever it doubled. The loops since the last look tell the
  // cost of the next ones: a loop costs less as the best score so far rises.
  auto start = std::chrono::steady_clock::now();
  double nextLook = FirstLook;
  double lastLook = 0;
  int loopsAtLastLook = 1;
  int cores = 0;   // asked only when threads may pay
  while (choice.loopsDone < loops) {
    const std::string drawn = DrawRack(state, settings);
    if (drawn.empty()) {
      choice.bagExhausted = true;
      break;
    }
    const RackAnalysis analysis = analyser.AnalyseAbove(drawn, keeper.Best());
    const bool zevenzetStop = keeper.Take(drawn, analysis, state.bag, [&](const std::string& changed) {
      return analyser.Analyse(changed);
    });
    if (EndOfLoop(state, turn, loops, zevenzetStop, options, choice)) break;
    if (choice.loopsDone == 1) start = std::chrono::steady_clock::now();
    if (!mayGoOver || choice.loopsDone == loops) continue;
    int workers = 1;
    if (options.threadsAfterLoops >= 0) {
      if (choice.loopsDone < options.threadsAfterLoops) continue;
      workers = DrawThreadCount(settings);
    } else {
      if (choice.loopsDone % LoopsBetweenLooks != 0) continue;
      const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (elapsed < nextLook) continue;
      nextLook = 2 * elapsed;
      const double recent = elapsed - lastLook;
      const int recentLoops = choice.loopsDone - loopsAtLastLook;
      lastLook = elapsed;
      loopsAtLastLook = choice.loopsDone;
      if (DrawWorkers(recent, recentLoops, loops - choice.loopsDone, MaxWorkThreads) < 2) continue;
      if (cores == 0) {
        cores = options.threads ? std::min(options.threads->Size(), DrawThreadCount(settings)) : DrawThreadCount(settings);
      }
      workers = DrawWorkers(recent, recentLoops, loops - choice.loopsDone, cores);
    }
    if (workers < 2) continue;
    const LoopsSoFar soFar{choice, keeper};
    if (options.threads) return ChooseRackOnThreads(state, settings, turn, *options.threads, workers, options, soFar);
    DrawThreadPool pool(workers);
    if (pool.Size() > 1) return ChooseRackOnThreads(state, settings, turn, pool, pool.Size(), options, soFar);
  }
  EndOfLoops(state, turn, keeper, options, choice, [&](const std::string& last) {
    if (!analyser.LastWasFull()) AnalyseRack(state, settings, turn, last);
  });
  return choice;
}

}  // namespace

bool ChangeRackBlanks(std::string& rack, const std::string& bestWord, const Bag& bag, char blankSymbol) {
  Bag left = bag;
  for (char c : rack) {
    if (c != blankSymbol && IsUpperLetter(c)) --left[LetterCode(c)];
  }
  bool changed = false;
  // Shared by all blanks, so a letter passed over is never tried again. With two blanks and
  // bestWord "sTAr", they take S and R; with no S left, the first takes R and the second stays
  // blank.
  std::size_t position = 0;
  for (char& tile : rack) {
    if (tile != blankSymbol) continue;
    while (position < bestWord.size()) {
      const char c = bestWord[position++];
      if (IsLowerLetter(c) && left[LetterCode(c)] > 0) {
        tile = TileCharacter(LetterCode(c));
        // Keeps two blanks from claiming the same last tile.
        --left[LetterCode(c)];
        changed = true;
        break;
      }
    }
  }
  return changed;
}

int DrawThreadCount(const Settings& settings) {
  return std::min(EffectiveThreadCount(settings.threadCount, settings.usableCores), MaxWorkThreads);
}

int DrawWorkers(double millisecondsSoFar, int loopsDone, int loopsLeft, int cores) {
  if (loopsDone <= 0 || loopsLeft <= 0) return 1;
  const double perLoop = millisecondsSoFar / loopsDone;
  if (perLoop < ShortestLoopForThreads) return 1;
  const double worth = std::min(std::floor(perLoop * loopsLeft / WorkPerThread), std::floor(perLoop / SerialPerLoop));
  return static_cast<int>(std::clamp(worth, 1.0, static_cast<double>(std::max(cores, 1))));
}

RackChoice ChooseRack(GameState& state, const Settings& settings, int turn, const ChooseRackOptions& options) {
  if (turn < 0 || turn >= state.turnCount || turn >= MaxTurns) return {};
  // A thread count asked for explicitly is started at once.
  if (settings.threadCount > 1 && settings.optimisationLoops > 1) {
    if (options.threads && options.threads->Size() > 1) {
      return ChooseRackOnThreads(state, settings, turn, *options.threads, options.threads->Size(), options,
                                 LoopsSoFar{{}, RackKeeper(settings)});
    }
    const int threads = std::min(DrawThreadCount(settings), settings.optimisationLoops);
    if (!options.threads && threads > 1) {
      DrawThreadPool pool(threads);
      if (pool.Size() > 1) {
        return ChooseRackOnThreads(state, settings, turn, pool, pool.Size(), options, LoopsSoFar{{}, RackKeeper(settings)});
      }
    }
  }
  return ChooseRackOneByOne(state, settings, turn, options);
}

void DrawNextTurn(GameState& state, const Settings& settings, DrawThreadPool* threads) {
  ClearSquareMoveLists(state);
  state.bestMoves.clear();
  state.currentRackText.clear();
  const int turn = AnalyseTurns(state, settings);
  if (turn >= state.turnCount) return;

  const auto waitCursor = [&state](bool on) {
    if (state.callbacks.setWaitCursor) state.callbacks.setWaitCursor(on);
  };
  waitCursor(true);
  RackChoice choice;
  try {
    choice = ChooseRack(state, settings, turn, {.threads = threads});
  } catch (...) {
    waitCursor(false);
    throw;
  }
  waitCursor(false);

  // If the bag runs out after a finished loop, the result is still stored.
  if (choice.loopsDone == 0 && choice.bagExhausted) return;  // nothing could be drawn: the turn stays
  const std::string shown = SortRackForDisplay(choice.rack, settings);
  state.turns[turn].rack = shown;
  state.currentRackText = shown;
  if (state.callbacks.selectTurnListRow) state.callbacks.selectTurnListRow(turn);
}

}  // namespace rasterbok
