// Speed of the turn analysis on fixed, seeded positions with the Dutch word list: a first turn
// and games with about 5, 10 and 15 turns laid (the best move each turn), each analysed with
// five racks of no, one and two blanks, with the top-move table of 80 (square lists on) and of 1
// (the automatic game). Reports per position the moves found, the time of a full AnalyseTurns,
// moves per second and the bytes allocated per analysis once storage has grown; the summary
// gives the medians per group against the targets.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/bench_summary.h"
#include "bench/generator_positions.h"
#include "engine/analysis.h"
#include "engine/random.h"
#include "files/wordlist_file.h"

namespace rasterbok {
namespace {

constexpr auto& Stages = bench::GeneratorStages;
constexpr int RacksPerGroup = bench::GeneratorRacksPerGroup;

using bench::PlayGame;

struct Position {
  int laid = 0;
  int blanks = 0;
  int capacity = 0;
  std::string rack;
  GameState state;
  std::size_t moves = 0;
};

std::vector<std::unique_ptr<Position>>& Positions() {
  static std::vector<std::unique_ptr<Position>> positions;
  return positions;
}

std::map<std::string, const Position*>& PositionByName() {
  static std::map<std::string, const Position*> byName;
  return byName;
}

void Analyse(benchmark::State& run, Position* position) {
  const Settings settings;
  GameState& state = position->state;
  for (int i = 0; i < 3; ++i) AnalyseTurns(state, settings);  // let the lists grow
  const std::uint64_t bytesBefore = bench::AllocatedBytes();
  for (auto _ : run) {
    AnalyseTurns(state, settings);
    benchmark::DoNotOptimize(state.bestMoves.data());
  }
  const double bytes = static_cast<double>(bench::AllocatedBytes() - bytesBefore);
  const double iterations = static_cast<double>(run.iterations());
  run.counters["bytes/analysis"] = bytes / iterations;
  run.counters["moves"] = static_cast<double>(position->moves);
  run.counters["moves/s"] = benchmark::Counter(static_cast<double>(position->moves),
                                               benchmark::Counter::kIsIterationInvariantRate);
  run.SetLabel(position->rack);
}

bool RegisterPositions() {
  const Settings settings;
  for (int laid : Stages) {
    const GameState game = PlayGame(laid, settings);
    const std::vector<bench::GeneratorPosition> racks = bench::GeneratorRacks(laid, game);
    for (std::size_t i = 0; i < racks.size(); ++i) {
      const int blanks = racks[i].blanks;
      const int r = static_cast<int>(i) % RacksPerGroup;
      const std::string& rack = racks[i].rack;
      std::size_t moves = 0;
      for (int capacity : {80, 1}) {
        auto position = std::make_unique<Position>();
        position->laid = laid;
        position->blanks = blanks;
        position->capacity = capacity;
        position->rack = rack;
        position->state = game;
        position->state.turns[laid].rack = rack;
        position->state.topMoveCapacity = capacity;
        if (capacity == 80) {
          StandardRefresh(position->state, settings);
          for (const auto& list : position->state.squareMoves) moves += list.size();
        }
        position->moves = moves;
        const std::string name = "AnalyseTurns/laid:" + std::to_string(laid) + "/blanks:" +
                                 std::to_string(blanks) + "/rack:" + std::to_string(r) +
                                 "/capacity:" + std::to_string(capacity);
        PositionByName()[name] = position.get();
        benchmark::RegisterBenchmark(name.c_str(), Analyse, position.get())
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
        Positions().push_back(std::move(position));
      }
    }
  }
  return true;
}

using bench::Median;

struct Best {
  double micros = 1e300;
  double bytes = 0;
};

// The figures the generator is held to, on one core: medians of a full analysis with square
// lists over the mid-game positions, the first turn with two blanks, the slowest position, the
// rate of moves with two blanks, and the automatic game's capacity of 1 never slower.
void PrintTargets(const std::map<const Position*, Best>& best) {
  auto median = [&](auto select) {
    std::vector<double> values;
    for (const auto& [p, b] : best) {
      if (select(*p)) values.push_back(b.micros);
    }
    return Median(values);
  };
  std::printf("\nTargets\n");
  auto line = [](const char* what, double value, double target, const char* unit, bool atMost) {
    if (value <= 0 || value >= 1e300) return;  // no such position ran
    const bool met = atMost ? value <= target : value >= target;
    std::printf("  %-58s %10.1f %-4s (target %s %.0f) %s\n", what, value, unit, atMost ? "<=" : ">=", target,
                met ? "met" : "NOT MET");
  };
  const double targets[3] = {60, 400, 3000};
  const char* names[3] = {"mid-game, no blank, median", "mid-game, one blank, median", "mid-game, two blanks, median"};
  for (int blanks = 0; blanks <= 2; ++blanks) {
    line(names[blanks],
         median([&](const Position& p) { return p.capacity == 80 && p.laid > 0 && p.blanks == blanks; }),
         targets[blanks], "us", true);
  }
  line("first turn, two blanks, median",
       median([](const Position& p) { return p.capacity == 80 && p.laid == 0 && p.blanks == 2; }), 3000, "us", true);
  double slowest = 0;
  double slowestRate = 1e300;
  double slowerWithOne = 0;
  for (const auto& [p, b] : best) {
    slowest = std::max(slowest, b.micros);
    if (p->blanks == 2 && p->capacity == 80) slowestRate = std::min(slowestRate, static_cast<double>(p->moves) / b.micros);
    if (p->capacity == 1) {
      for (const auto& [q, c] : best) {
        if (q->capacity == 80 && q->laid == p->laid && q->rack == p->rack) {
          slowerWithOne = std::max(slowerWithOne, b.micros / c.micros);
        }
      }
    }
  }
  line("slowest position", slowest, 10000, "us", true);
  line("moves/s with square lists, two blanks, slowest (millions)", slowestRate, 10, "M/s", false);
  std::vector<double> rates;
  for (const auto& [p, b] : best) {
    if (p->blanks == 2 && p->capacity == 80) rates.push_back(static_cast<double>(p->moves) / b.micros);
  }
  line("moves/s with square lists, two blanks, median (millions)", Median(rates), 10, "M/s", false);
  if (slowerWithOne > 0) {
    std::printf("  %-58s %10.2f      (time with capacity 1 / with 80: at most 1, plus noise)\n",
                "capacity 1 against 80, worst ratio", slowerWithOne);
  }
}

void PrintSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  struct Group {
    std::vector<double> micros, moves, rates, bytes;
  };
  // The fastest repetition of each position (--benchmark_repetitions): the machine's own speed,
  // with less of what other work on it costs.
  std::map<const Position*, Best> best;
  for (const auto& run : runs) {
    // The name as registered, without the options the library appends.
    std::string name = run.benchmark_name();
    name = name.substr(0, name.find("/min_time"));
    const auto found = PositionByName().find(name);
    if (found == PositionByName().end()) continue;
    Best& b = best[found->second];
    b.micros = std::min(b.micros, run.GetAdjustedRealTime());  // in the run's unit, microseconds
    b.bytes = std::max(b.bytes, run.counters.at("bytes/analysis").value);
  }
  std::map<std::tuple<int, int, int>, Group> groups;  // capacity descending, laid, blanks
  for (const auto& [position, b] : best) {
    const Position& p = *position;
    Group& g = groups[{-p.capacity, p.laid, p.blanks}];
    g.micros.push_back(b.micros);
    g.moves.push_back(static_cast<double>(p.moves));
    g.rates.push_back(static_cast<double>(p.moves) / b.micros);
    g.bytes.push_back(b.bytes);
  }
  if (groups.empty()) return;
  std::printf("\nTurn analysis, medians over %d racks per group (fastest repetition of each)\n", RacksPerGroup);
  std::printf("%8s %5s %6s | %8s | %10s %10s | %9s | %11s\n", "capacity", "laid", "blanks", "moves",
              "median us", "max us", "Mmoves/s", "bytes (max)");
  for (const auto& [key, g] : groups) {
    const auto [negCapacity, laid, blanks] = key;
    std::printf("%8d %5d %6d | %8.0f | %10.1f %10.1f | %9.1f | %11.0f\n", -negCapacity, laid, blanks,
                Median(g.moves), Median(g.micros), *std::max_element(g.micros.begin(), g.micros.end()),
                Median(g.rates), *std::max_element(g.bytes.begin(), g.bytes.end()));
  }
  PrintTargets(best);
}

const bool registered = RegisterPositions();
const bool summarised = bench::AddSummary(PrintSummary);

}  // namespace
}  // namespace rasterbok
