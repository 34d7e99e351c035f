// The best move alone against the search of every move over 79 fixed positions, each timed
// interleaved in one run (full analysis, best-only, best-only with one slot, the plain path, in
// turn and then the other way round, the fastest of six rounds):
// - the first turn with five racks each of 0, 1 and 2 blanks;
// - the game `rasterbok-cli auto --seed 7 --loops 1` plays, after 4, 8, 12 and 16 turns, with the
//   rack it deals next;
// - the 60 positions of the generator bench (bench/generator_positions.h).
// The full analysis is AnalyseTurns with the window's 80 slots and square lists; best-only is
// BestMoveSearch::Best on the board made ready for racks, with 80 slots and with one (the
// automatic game's); the plain path is GenerateBestMoveAgain. The summary gives the group medians
// of best-only / full analysis, grouped first turn / mid-game and by blanks, against the aims, and
// how many positions have a tie for the best score (which the 80 slots settle by their order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_summary.h"
#include "bench/dutch_list.h"
#include "bench/generator_positions.h"
#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/best_move_search.h"
#include "engine/drawing.h"
#include "engine/generator.h"
#include "engine/long_word_letters.h"

namespace rasterbok {
namespace {

struct BestOnlyPosition {
  std::string source;   // "first turn", "auto", "generator"
  GameState game;       // the open turn is `turn`, its rack not yet set
  int turn = 0;
  std::string rack;
};

// The game of `rasterbok-cli auto --seed <seed> --loops <loops>` (the default settings) stopped
// after `laid` turns; the tables derived from the list made, as the program's first draw makes them.
GameState AutomaticGameAfter(int laid, std::uint32_t seed, int loops) {
  GameState state;
  InitGameState(state, bench::DutchList());
  Settings settings;
  StandardRefresh(state, settings);
  LongWordLettersOf(*state.wordIndex);
  settings.optimisationLoops = loops;
  state.random.Seed(seed);
  int done = 0;
  state.callbacks.moveLaid = [&] { ++done; };
  state.callbacks.stopRequested = [&] { return done == laid; };
  if (laid > 0) PlayAutomaticGame(state, settings);
  state.callbacks = {};
  return state;
}

int CountBlanks(const std::string& rack) {
  return static_cast<int>(std::count(rack.begin(), rack.end(), Settings{}.blankSymbol));
}

std::vector<BestOnlyPosition> MakePositions() {
  std::vector<BestOnlyPosition> positions;
  const Settings settings;
  {
    const GameState empty = AutomaticGameAfter(0, 0, 1);
    for (int blanks = 0; blanks <= 2; ++blanks) {
      RandomGenerator random;
      random.Seed(static_cast<std::uint32_t>(7000 + blanks));
      for (int r = 0; r < 5; ++r) {
        positions.push_back({"first turn", empty, 0, bench::DrawFromBag(empty.bag, random, blanks, false)});
      }
    }
  }
  for (int laid : {4, 8, 12, 16}) {
    // The rack the game deals at the next turn, on the board as it stands before that turn.
    const GameState next = AutomaticGameAfter(laid + 1, 7, 1);
    positions.push_back({"auto", AutomaticGameAfter(laid, 7, 1), laid, next.turns[laid].rack});
  }
  for (int laid : bench::GeneratorStages) {
    GameState game = bench::PlayGame(laid, settings);
    PrepareWordIndex(game);
    LongWordLettersOf(*game.wordIndex);
    for (const bench::GeneratorPosition& p : bench::GeneratorRacks(laid, game)) {
      positions.push_back({"generator", game, laid, p.rack});
    }
  }
  return positions;
}

using Clock = std::chrono::steady_clock;

struct Times {
  double full = 1e300;
  double bestOnly = 1e300;
  double oneSlot = 1e300;
  double plain = 1e300;
  bool tied = false;   // the best score is shared by two moves or more (80 slots)
};

template <typename F>
double Micros(int reps, F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < reps; ++i) f();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / reps;
}

Times TimePosition(const BestOnlyPosition& position) {
  const Settings settings;
  GameState full = position.game;
  full.turns[position.turn].rack = position.rack;
  full.topMoveCapacity = 80;
  GameState prepared = full;
  ReplayForRacks(prepared, settings);
  const bool firstTurn = position.turn == 0;
  const BestMoveSearch search(prepared, firstTurn);
  GameState oneSlot = prepared;
  oneSlot.topMoveCapacity = 1;
  const double once = Micros(1, [&] { StandardRefresh(full, settings); });
  const int reps = std::clamp(static_cast<int>(5000.0 / std::max(once, 1.0)), 1, 2000);
  Times t;
  t.tied = full.bestMoves.size() > 1 && full.bestMoves[1].score == full.bestMoves[0].score;
  const auto timeFull = [&] {
    t.full = std::min(t.full, Micros(reps, [&] {
      ClearSquareMoveLists(full);
      full.bestMoves.clear();
      AnalyseTurns(full, settings);
    }));
  };
  const auto timeBestOnly = [&] {
    t.bestOnly = std::min(t.bestOnly, Micros(reps, [&] {
      LoadRackCounts(prepared, position.rack, settings.blankSymbol);
      benchmark::DoNotOptimize(search.Best(prepared));
    }));
  };
  const auto timeOneSlot = [&] {
    t.oneSlot = std::min(t.oneSlot, Micros(reps, [&] {
      LoadRackCounts(oneSlot, position.rack, settings.blankSymbol);
      benchmark::DoNotOptimize(search.Best(oneSlot));
    }));
  };
  const auto timePlain = [&] {
    t.plain = std::min(t.plain, Micros(reps, [&] {
      LoadRackCounts(prepared, position.rack, settings.blankSymbol);
      benchmark::DoNotOptimize(GenerateBestMoveAgain(prepared, firstTurn));
    }));
  };
  // A B C D, then D C B A: none of them always runs just after the same other.
  for (int round = 0; round < 6; ++round) {
    if (round % 2 == 0) {
      timeFull();
      timeBestOnly();
      timeOneSlot();
      timePlain();
    } else {
      timePlain();
      timeOneSlot();
      timeBestOnly();
      timeFull();
    }
  }
  return t;
}

struct Measured {
  const BestOnlyPosition* position;
  Times times;
};
std::vector<Measured>& Results() {
  static std::vector<Measured> results;
  return results;
}

void BM_BestOnlyPositions(benchmark::State& bench) {
  static const std::vector<BestOnlyPosition> positions = MakePositions();
  for (auto _ : bench) {
    Results().clear();
    for (const BestOnlyPosition& position : positions) Results().push_back({&position, TimePosition(position)});
  }
  bench.counters["positions"] = static_cast<double>(positions.size());
}
BENCHMARK(BM_BestOnlyPositions)->Iterations(1)->Unit(benchmark::kMillisecond);

using bench::Median;

void PrintPositionsSummary(const std::vector<benchmark::BenchmarkReporter::Run>&) {
  if (Results().empty()) return;
  struct Group {
    std::vector<double> full, bestOnly, oneSlot, plain, overPlain;
    int tied = 0;
  };
  std::map<std::pair<bool, int>, Group> groups;   // mid-game, blanks
  for (const Measured& m : Results()) {
    Group& g = groups[{m.position->turn > 0, CountBlanks(m.position->rack)}];
    g.full.push_back(m.times.full);
    g.bestOnly.push_back(m.times.bestOnly / m.times.full);
    g.oneSlot.push_back(m.times.oneSlot / m.times.full);
    g.plain.push_back(m.times.plain / m.times.full);
    g.overPlain.push_back(m.times.bestOnly / m.times.plain);
    g.tied += m.times.tied;
  }
  std::printf("\nBest-only / full analysis over %zu positions, group medians (full analysis in us)\n", Results().size());
  std::printf("%-10s %6s %9s %5s | %10s %10s | %10s %10s | %12s | %s\n", "group", "blanks", "positions", "tied",
              "full us", "80 slots", "1 slot", "plain path", "80 / plain", "aim (80 slots)");
  const double aimFirst[] = {0, 0.15, 0.10};
  const double aimLater[] = {0, 0.19, 0.019};
  for (const auto& [key, g] : groups) {
    const auto [later, blanks] = key;
    const double ratio = Median(g.bestOnly);
    const double overPlain = Median(g.overPlain);
    std::printf("%-10s %6d %9zu %5d | %10.1f %10.3f | %10.3f %10.3f | %12.3f | ", later ? "mid-game" : "first turn",
                blanks, g.full.size(), g.tied, Median(g.full), ratio, Median(g.oneSlot), Median(g.plain), overPlain);
    if (blanks == 0) {
      std::printf("no slower than the plain path: %s\n", overPlain <= 1.0 ? "met" : "NOT MET");
    } else {
      const double aim = (later ? aimLater : aimFirst)[blanks];
      std::printf("<= %.3f %s\n", aim, ratio <= aim ? "met" : "NOT MET");
    }
  }
}

const bool positionsSummary = bench::AddSummary(PrintPositionsSummary);

}  // namespace
}  // namespace rasterbok
