// The optimised draw and the automatic game with the Dutch word list, from fixed seeds, on one
// thread and on every core.
//
// Arguments of every benchmark: optimisation loops, threads (0: every core). The counter
// "analyses/s" counts the loops' analyses; the speed-up is the one-thread time over the
// every-core time of the same position and loops.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/bench_summary.h"
#include "bench/dutch_list.h"
#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/optimised_draw.h"
#include "engine/thread_count.h"
#include "platform/usable_cores.h"

namespace rasterbok {
namespace {

using bench::DutchList;

GameState FirstTurn() {
  GameState state;
  InitGameState(state, DutchList());
  StandardRefresh(state, Settings{});
  return state;
}

// Eight turns laid by an automatic game of 20 loops from seed 2002: the ninth is to be drawn.
GameState MidGame() {
  static const GameState position = [] {
    GameState state = FirstTurn();
    Settings settings;
    settings.optimisationLoops = 20;
    state.random.Seed(2002);
    int laid = 0;
    state.callbacks.moveLaid = [&] { ++laid; };
    state.callbacks.stopRequested = [&] { return laid == 8; };
    PlayAutomaticGame(state, settings);
    state.callbacks = {};
    StandardRefresh(state, settings);
    return state;
  }();
  return position;
}

Settings DrawSettings(const benchmark::State& bench) {
  Settings settings;
  settings.optimisationLoops = static_cast<int>(bench.range(0));
  settings.threadCount = static_cast<int>(bench.range(1));
  settings.usableCores = UsableCores();
  return settings;
}

// CPU time of every thread of the process, in milliseconds: set against the one-thread time it
// shows what working on several threads costs beyond the analyses themselves.
double ProcessCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void ReportCpu(benchmark::State& bench, double cpuMilliseconds) {
  bench.counters["cpu_ms"] = cpuMilliseconds / static_cast<double>(bench.iterations());
}

// With a third argument of 1 the draw's threads are started once for all iterations, as the
// automatic game keeps them for all its turns; otherwise every draw starts its own, as a single
// draw command does.
void ChooseRackOn(benchmark::State& bench, const GameState& position) {
  const Settings settings = DrawSettings(bench);
  GameState probe = position;
  const int turn = AnalyseTurns(probe, settings);
  std::optional<DrawThreadPool> kept;
  if (bench.range(2) == 1) kept.emplace(DrawThreadCount(settings));
  double cpu = 0;
  for (auto _ : bench) {
    GameState state = position;
    state.random.Seed(12345);
    const double start = ProcessCpuMilliseconds();
    benchmark::DoNotOptimize(ChooseRack(state, settings, turn, {.threads = kept ? &*kept : nullptr}));
    cpu += ProcessCpuMilliseconds() - start;
  }
  bench.counters["analyses/s"] = benchmark::Counter(static_cast<double>(bench.iterations()) * settings.optimisationLoops,
                                                    benchmark::Counter::kIsRate);
  bench.counters["threads"] = DrawThreadCount(settings);
  ReportCpu(bench, cpu);
}

void BM_ChooseRackFirstTurn(benchmark::State& bench) { ChooseRackOn(bench, FirstTurn()); }
void BM_ChooseRackMidGame(benchmark::State& bench) { ChooseRackOn(bench, MidGame()); }

void BM_AutomaticGame(benchmark::State& bench) {
  const Settings settings = DrawSettings(bench);
  const GameState fresh = FirstTurn();
  int turnsPlayed = 0;
  double cpu = 0;
  for (auto _ : bench) {
    GameState state = fresh;
    state.random.Seed(4711);
    const double start = ProcessCpuMilliseconds();
    PlayAutomaticGame(state, settings);
    cpu += ProcessCpuMilliseconds() - start;
    turnsPlayed = 0;
    while (turnsPlayed < state.turnCount && IsTurnLaid(state.turns[turnsPlayed])) ++turnsPlayed;
  }
  bench.counters["turns"] = turnsPlayed;
  bench.counters["threads"] = DrawThreadCount(settings);
  ReportCpu(bench, cpu);
}

// The one-thread draw (1000 loops on the first turn, 100 in the mid-game: long enough that
// starting the threads does not count) run on every core at once, each on its own copy of the game:
// how far the machine itself lets this work scale (cores run slower when all of them are busy),
// against which the speed-up of the parallel draw can be read. Arguments: position (0 the first
// turn, 1 the mid-game), threads (0: every core). Compare draws/s with threads 0 to draws/s with
// threads 1.
void BM_IndependentDraws(benchmark::State& bench) {
  Settings settings;
  settings.optimisationLoops = bench.range(0) == 0 ? 1000 : 100;
  settings.threadCount = 1;
  const int threads = bench.range(1) > 0 ? static_cast<int>(bench.range(1))
                                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const GameState position = bench.range(0) == 0 ? FirstTurn() : MidGame();
  GameState probe = position;
  const int turn = AnalyseTurns(probe, settings);
  for (auto _ : bench) {
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
      workers.emplace_back([&] {
        GameState state = position;
        state.random.Seed(12345);
        benchmark::DoNotOptimize(ChooseRack(state, settings, turn));
      });
    }
    for (std::thread& worker : workers) worker.join();
  }
  bench.counters["draws/s"] = benchmark::Counter(static_cast<double>(bench.iterations()) * threads,
                                                 benchmark::Counter::kIsRate);
  bench.counters["threads"] = threads;
}
BENCHMARK(BM_IndependentDraws)
    ->ArgNames({"position", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void DrawArguments(benchmark::internal::Benchmark* b) {
  for (int loops : {100, 1000}) {
    for (int threads : {1, 0}) b->Args({loops, threads});
  }
  b->ArgNames({"loops", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The draws' arguments with the third: 0 threads started by every draw, 1 threads kept.
void ChooseRackArguments(benchmark::internal::Benchmark* b) {
  for (int loops : {100, 1000}) {
    b->Args({loops, 1, 0});
    b->Args({loops, 0, 0});
    b->Args({loops, 0, 1});
  }
  b->ArgNames({"loops", "threads", "kept"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

// --- Every core against one thread, interleaved ----------------------------------------------
//
// BM_AllCoresOverOne: the draw on the first turn and in the mid-game (every draw starts its own
// threads, as one draw command does) and the automatic game (threads kept for the game), with
// the default thread count (every usable core, threads only where the loops are worth them)
// against one thread, timed in turns (one, all; all, one; ...) in one run. Arguments: case,
// loops, rounds. The summary prints the ratios; the default must never be slower.

constexpr const char* CoreCases[] = {"ChooseRack first turn", "ChooseRack mid-game", "automatic game"};

double TimedRun(int which, int loops, int threads) {
  Settings settings;
  settings.optimisationLoops = loops;
  settings.threadCount = threads;
  settings.usableCores = UsableCores();  // as the program measures them at start
  static const GameState first = FirstTurn();
  GameState state = which == 1 ? MidGame() : first;
  const int turn = AnalyseTurns(state, settings);
  state.random.Seed(which == 2 ? 4711 : 12345);
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (which == 2) {
    PlayAutomaticGame(state, settings);
  } else {
    benchmark::DoNotOptimize(ChooseRack(state, settings, turn));
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

struct CoreFigures {
  double one = 0;
  double all = 0;
};
std::map<std::pair<int, int>, CoreFigures>& CoreResults() {
  static std::map<std::pair<int, int>, CoreFigures> results;
  return results;
}

void BM_AllCoresOverOne(benchmark::State& bench) {
  const int which = static_cast<int>(bench.range(0));
  const int loops = static_cast<int>(bench.range(1));
  const int rounds = static_cast<int>(bench.range(2));
  CoreFigures figures;
  TimedRun(which, loops, 0);  // the positions made, the word list's tables too
  for (auto _ : bench) {
    for (int round = 0; round < rounds; ++round) {
      if (round % 2 == 0) {
        figures.one += TimedRun(which, loops, 1);
        figures.all += TimedRun(which, loops, 0);
      } else {
        figures.all += TimedRun(which, loops, 0);
        figures.one += TimedRun(which, loops, 1);
      }
    }
  }
  const double n = static_cast<double>(rounds) * static_cast<double>(bench.iterations());
  figures.one /= n;
  figures.all /= n;
  CoreResults()[{which, loops}] = figures;
  bench.counters["one_thread_ms"] = figures.one;
  bench.counters["all_cores_ms"] = figures.all;
  bench.counters["speed-up"] = figures.one / figures.all;
  bench.counters["cores"] = UsableCores();
  bench.SetLabel(CoreCases[which]);
}
BENCHMARK(BM_AllCoresOverOne)
    ->ArgNames({"case", "loops", "rounds"})
    ->ArgsProduct({{0, 1}, {100, 1000, 9999}, {20}})
    ->Args({2, 100, 4})
    ->Args({2, 1000, 2})
    ->Args({2, 9999, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PrintCoreSummary(const std::vector<benchmark::BenchmarkReporter::Run>&) {
  if (CoreResults().empty()) return;
  std::printf("\nThe default thread count (%d usable cores) against one thread, interleaved (ms per run)\n",
              UsableCores());
  std::printf("%-24s %6s | %10s %10s %9s | %s\n", "case", "loops", "one thread", "all cores", "speed-up", "never slower");
  for (const auto& [key, f] : CoreResults()) {
    const double speedUp = f.one / f.all;
    // Within the noise of one run on a shared machine: 3 %.
    std::printf("%-24s %6d | %10.2f %10.2f %8.2fx | %s\n", CoreCases[key.first], key.second, f.one, f.all, speedUp,
                speedUp >= 0.97 ? "met" : "NOT MET");
  }
}
const bool coreSummary = bench::AddSummary(PrintCoreSummary);

BENCHMARK(BM_ChooseRackFirstTurn)->Apply(ChooseRackArguments);
BENCHMARK(BM_ChooseRackMidGame)->Apply(ChooseRackArguments);
BENCHMARK(BM_AutomaticGame)->Apply(DrawArguments)->MinTime(2.0);

}  // namespace
}  // namespace rasterbok
