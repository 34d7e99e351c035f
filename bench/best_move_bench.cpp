// The bounded best-move search against the search of every move, each pair timed interleaved in
// one run (A B A B ...), so that the ratios hold on a machine that other work slows down.
//
// BM_LoopSearchRatio: the optimised draw (1000 loops, first turn and mid-game) and the automatic
// game of 22 turns (1000 and 9999 loops), bounded loops against loops that generate every move;
// arguments: case, threads (0: every core), rounds.
// BM_BestOnlyRatio: per group of positions (turns laid, blanks on the rack), the best-only call
// on a prepared board, new and today's, against a full analysis of capacity 80 with square lists;
// the summary prints the group medians of the ratios, with beside them the new call on a table of
// one slot (the automatic game's) and the loops' question "beats S?" with S the rack's best score.
// BM_NamedRacks: the same for a few racks named there, each against GenerateBestMoveAgain.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_summary.h"
#include "bench/dutch_list.h"
#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/best_move_search.h"
#include "engine/drawing.h"
#include "engine/generator.h"
#include "engine/long_word_letters.h"
#include "engine/optimised_draw.h"

namespace rasterbok {
namespace {

using bench::DutchList;

// A game with `laid` turns laid by an automatic game of `loops` loops from a seed; the next is
// open. The tables derived from the word list are made, as the program's first draw makes them
// once for the list it loaded.
GameState GameAfter(int laid, std::uint32_t seed, int loops = 20) {
  GameState state;
  InitGameState(state, DutchList());
  Settings settings;
  StandardRefresh(state, settings);
  LongWordLettersOf(*state.wordIndex);
  if (laid == 0) return state;
  settings.optimisationLoops = loops;
  state.random.Seed(seed);
  int done = 0;
  state.callbacks.moveLaid = [&] { ++done; };
  state.callbacks.stopRequested = [&] { return done == laid; };
  PlayAutomaticGame(state, settings);
  state.callbacks = {};
  StandardRefresh(state, settings);
  return state;
}

using Clock = std::chrono::steady_clock;

template <typename F>
double Milliseconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// --- The draw and the automatic game ---------------------------------------------------------

constexpr const char* LoopCases[] = {"ChooseRack first turn, 1000 loops", "ChooseRack mid-game, 1000 loops",
                                     "automatic game, 1000 loops", "automatic game, 9999 loops"};

double RunLoopCase(int which, int threads, LoopSearch search) {
  Settings settings;
  settings.threadCount = threads;
  settings.optimisationLoops = which == 3 ? 9999 : 1000;
  if (which <= 1) {
    static const GameState first = GameAfter(0, 0);
    static const GameState middle = GameAfter(8, 2002);
    GameState state = which == 0 ? first : middle;
    const int turn = AnalyseTurns(state, settings);
    state.random.Seed(12345);
    return Milliseconds([&] {
      benchmark::DoNotOptimize(ChooseRack(state, settings, turn, {.loopSearch = search}));
    });
  }
  static const GameState fresh = GameAfter(0, 0);
  GameState state = fresh;
  state.random.Seed(4711);
  return Milliseconds([&] { PlayAutomaticGame(state, settings, search); });
}

struct LoopFigures {
  double everyMove = 0;
  double bounded = 0;
};
std::map<std::pair<int, int>, LoopFigures>& LoopResults() {
  static std::map<std::pair<int, int>, LoopFigures> results;
  return results;
}

void BM_LoopSearchRatio(benchmark::State& bench) {
  const int which = static_cast<int>(bench.range(0));
  const int threads = static_cast<int>(bench.range(1));
  const int rounds = static_cast<int>(bench.range(2));
  LoopFigures figures;
  for (auto _ : bench) {
    for (int round = 0; round < rounds; ++round) {
      // A B, then B A: neither side always runs on a machine warmed by the other.
      if (round % 2 == 0) {
        figures.everyMove += RunLoopCase(which, threads, LoopSearch::EveryMove);
        figures.bounded += RunLoopCase(which, threads, LoopSearch::Bounded);
      } else {
        figures.bounded += RunLoopCase(which, threads, LoopSearch::Bounded);
        figures.everyMove += RunLoopCase(which, threads, LoopSearch::EveryMove);
      }
    }
  }
  const double n = static_cast<double>(rounds) * static_cast<double>(bench.iterations());
  figures.everyMove /= n;
  figures.bounded /= n;
  LoopResults()[{which, threads}] = figures;
  bench.counters["every_move_ms"] = figures.everyMove;
  bench.counters["bounded_ms"] = figures.bounded;
  bench.counters["speed-up"] = figures.everyMove / figures.bounded;
  bench.SetLabel(LoopCases[which]);
}
BENCHMARK(BM_LoopSearchRatio)
    ->ArgNames({"case", "threads", "rounds"})
    ->Args({0, 1, 4})
    ->Args({1, 1, 4})
    ->Args({2, 1, 2})
    ->Args({3, 1, 2})
    ->Args({0, 0, 4})
    ->Args({1, 0, 4})
    ->Args({2, 0, 2})
    ->Args({3, 0, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PrintLoopSummary(const std::vector<benchmark::BenchmarkReporter::Run>&) {
  if (LoopResults().empty()) return;
  const double targets[] = {5, 10, 5, 5};
  std::printf("\nLoops: bounded search against every move, interleaved (ms per run)\n");
  std::printf("%-36s %8s | %12s %10s %8s | %s\n", "case", "threads", "every move", "bounded", "speed-up",
              "target (1 thread)");
  for (const auto& [key, f] : LoopResults()) {
    const auto [which, threads] = key;
    const double speedUp = f.everyMove / f.bounded;
    std::printf("%-36s %8s | %12.1f %10.1f %7.1fx | ", LoopCases[which], threads == 0 ? "all" : "1", f.everyMove,
                f.bounded, speedUp);
    if (threads == 1) {
      std::printf(">= %.0fx %s\n", targets[which], speedUp >= targets[which] ? "met" : "NOT MET");
    } else {
      const auto one = LoopResults().find({which, 1});
      if (one != LoopResults().end()) {
        std::printf("all cores over 1 thread: every move %.1fx, bounded %.1fx\n", one->second.everyMove / f.everyMove,
                    one->second.bounded / f.bounded);
      } else {
        std::printf("\n");
      }
    }
  }
}

// --- Best-only against the full analysis, by group --------------------------------------------

constexpr int Stages[] = {0, 5, 10, 15};
constexpr int RacksPerGroup = 5;

struct GroupRatios {
  std::vector<double> bounded;    // new best-only / full analysis
  std::vector<double> today;      // GenerateBestMoveAgain / full analysis
  std::vector<double> oneSlot;    // new best-only with a table of one slot / full analysis
  std::vector<double> beatsBest;  // "beats S?" with S the rack's best score (answer no) / full analysis
  std::vector<double> overToday;  // new best-only / GenerateBestMoveAgain, rack by rack
  std::vector<std::string> racks;
};
std::map<std::pair<int, int>, GroupRatios>& GroupResults() {
  static std::map<std::pair<int, int>, GroupRatios> results;
  return results;
}

// Racks of the bag with `blanks` of their tiles made blanks.
std::vector<std::string> RacksWithBlanks(const GameState& game, int blanks, std::uint32_t seed) {
  Settings settings;
  RandomGenerator random;
  random.Seed(seed);
  Bag letters = game.bag;
  letters[0] = 0;
  std::vector<std::string> racks;
  while (static_cast<int>(racks.size()) < RacksPerGroup) {
    std::string rack = DrawRack(letters, settings, random);
    if (rack.empty()) break;
    for (int i = 0; i < blanks; ++i) rack[static_cast<std::size_t>(i)] = settings.blankSymbol;
    racks.push_back(rack);
  }
  return racks;
}

// Times of one rack, each the fastest of `rounds` interleaved repetitions of `reps` calls.
void TimeRack(const GameState& game, int turn, const std::string& rack, GroupRatios& ratios) {
  const Settings settings;
  GameState full = game;
  full.turns[turn].rack = rack;
  GameState prepared = game;
  prepared.turns[turn].rack = rack;
  ReplayForRacks(prepared, settings);
  const BestMoveSearch search(prepared, turn == 0);
  GameState oneSlot = prepared;
  oneSlot.topMoveCapacity = 1;
  const double once = Milliseconds([&] { StandardRefresh(full, settings); });
  const int top = full.bestMoves.empty() ? 0 : full.bestMoves.front().score;
  const int reps = std::clamp(static_cast<int>(5.0 / std::max(once, 1e-3)), 1, 2000);
  double best[5] = {1e300, 1e300, 1e300, 1e300, 1e300};
  for (int round = 0; round < 5; ++round) {
    best[0] = std::min(best[0], Milliseconds([&] {
      for (int i = 0; i < reps; ++i) {
        ClearSquareMoveLists(full);
        full.bestMoves.clear();
        AnalyseTurns(full, settings);
      }
    }));
    best[1] = std::min(best[1], Milliseconds([&] {
      for (int i = 0; i < reps; ++i) {
        LoadRackCounts(prepared, rack, settings.blankSymbol);
        benchmark::DoNotOptimize(GenerateBestMoveAgain(prepared, turn == 0));
      }
    }));
    best[2] = std::min(best[2], Milliseconds([&] {
      for (int i = 0; i < reps; ++i) {
        LoadRackCounts(prepared, rack, settings.blankSymbol);
        benchmark::DoNotOptimize(search.Best(prepared));
      }
    }));
    best[3] = std::min(best[3], Milliseconds([&] {
      for (int i = 0; i < reps; ++i) {
        LoadRackCounts(oneSlot, rack, settings.blankSymbol);
        benchmark::DoNotOptimize(search.Best(oneSlot));
      }
    }));
    best[4] = std::min(best[4], Milliseconds([&] {
      for (int i = 0; i < reps; ++i) {
        LoadRackCounts(prepared, rack, settings.blankSymbol);
        benchmark::DoNotOptimize(search.BestAbove(prepared, top));
      }
    }));
  }
  ratios.today.push_back(best[1] / best[0]);
  ratios.bounded.push_back(best[2] / best[0]);
  ratios.oneSlot.push_back(best[3] / best[0]);
  ratios.beatsBest.push_back(best[4] / best[0]);
  ratios.overToday.push_back(best[2] / best[1]);
  ratios.racks.push_back(rack);
}

void BM_BestOnlyRatio(benchmark::State& bench) {
  const int laid = static_cast<int>(bench.range(0));
  const int blanks = static_cast<int>(bench.range(1));
  // Each turn the best move of the first rack drawn, as the generator bench lays its games.
  const GameState game = GameAfter(laid, 2002, 1);
  GameState probe = game;
  const int turn = AnalyseTurns(probe, Settings{});
  GroupRatios ratios;
  for (auto _ : bench) {
    for (const std::string& rack : RacksWithBlanks(game, blanks, static_cast<std::uint32_t>(100 * laid + blanks))) {
      TimeRack(game, turn, rack, ratios);
    }
  }
  GroupResults()[{laid, blanks}] = ratios;
}
BENCHMARK(BM_BestOnlyRatio)
    ->ArgNames({"laid", "blanks"})
    ->ArgsProduct({{0, 5, 10, 15}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Racks of those groups that once cost the bounded search more than GenerateBestMoveAgain: a tie
// for the best score handed to a whole generation (*JONORX, **EQNFD, **JOBRE), or a rack without
// blanks whose whole generation takes a few microseconds (ZXQBYNN, MZYOQDN).
struct NamedRack {
  int laid;
  const char* rack;
};
constexpr NamedRack NamedRacks[] = {{10, "*JONORX"}, {10, "**EQNFD"}, {15, "**JOBRE"}, {10, "ZXQBYNN"}, {15, "MZYOQDN"}};

std::vector<GroupRatios>& NamedResults() {
  static std::vector<GroupRatios> results;
  return results;
}

void BM_NamedRacks(benchmark::State& bench) {
  for (auto _ : bench) {
    NamedResults().clear();
    for (const NamedRack& named : NamedRacks) {
      const GameState game = GameAfter(named.laid, 2002, 1);
      GameState probe = game;
      const int turn = AnalyseTurns(probe, Settings{});
      GroupRatios ratios;
      TimeRack(game, turn, named.rack, ratios);
      NamedResults().push_back(ratios);
    }
  }
}
BENCHMARK(BM_NamedRacks)->Iterations(1)->Unit(benchmark::kMillisecond);

void PrintNamedSummary(const std::vector<benchmark::BenchmarkReporter::Run>&) {
  if (NamedResults().empty()) return;
  std::printf("\nNamed racks: the bounded best-only call against GenerateBestMoveAgain, interleaved\n");
  std::printf("%5s %-8s | %16s %16s | %s\n", "laid", "rack", "bounded / full", "today's / full", "bounded / today's");
  for (std::size_t i = 0; i < NamedResults().size(); ++i) {
    const GroupRatios& r = NamedResults()[i];
    std::printf("%5d %-8s | %16.3f %16.3f | %.3f %s\n", NamedRacks[i].laid, NamedRacks[i].rack, r.bounded[0], r.today[0],
                r.overToday[0], r.overToday[0] <= 1.0 ? "" : "(slower)");
  }
}

using bench::Median;

void PrintBestOnlySummary(const std::vector<benchmark::BenchmarkReporter::Run>&) {
  if (GroupResults().empty()) return;
  std::printf("\nBest-only call against a full analysis (capacity 80, square lists), medians over %d racks\n",
              RacksPerGroup);
  std::printf("%5s %6s | %10s %12s | %s | %10s %10s | %s\n", "laid", "blanks", "bounded", "today's",
              "aim for bounded    ", "one slot", "beats top?", "worst bounded / today's (rack)");
  const double aimFirst[] = {0.7, 0.15, 0.09};
  const double aimLater[] = {0.7, 0.12, 0.03};
  for (const auto& [key, r] : GroupResults()) {
    const auto [laid, blanks] = key;
    if (r.bounded.empty()) {
      std::printf("%5d %6d | no rack could be drawn\n", laid, blanks);
      continue;
    }
    const double aim = (laid == 0 ? aimFirst : aimLater)[blanks];
    const double bounded = Median(r.bounded);
    const auto worst = std::max_element(r.overToday.begin(), r.overToday.end()) - r.overToday.begin();
    std::printf("%5d %6d | %10.3f %12.3f | <= %.2f %-11s | %10.3f %10.3f | %.3f (%s)\n", laid, blanks, bounded,
                Median(r.today), aim, bounded <= aim ? "met" : "not met", Median(r.oneSlot), Median(r.beatsBest),
                r.overToday[static_cast<std::size_t>(worst)], r.racks[static_cast<std::size_t>(worst)].c_str());
  }
}

const bool loopSummary = bench::AddSummary(PrintLoopSummary);
const bool bestOnlySummary = bench::AddSummary(PrintBestOnlySummary);
const bool namedSummary = bench::AddSummary(PrintNamedSummary);

}  // namespace
}  // namespace rasterbok
