// Judging the players' answers against analysing the turn: with the turn's top known, the 50
// answers of one turn are checked and scored and the ranking is made again, set against one
// analysis of that turn (what a turn costs anyway), interleaved in every iteration so that both
// see the same machine. What counts is that typing never waits: a turn's answers take
// microseconds, the ratio shows them beside the turn's own cost.
// The answers are stored and ranked as the window does it when a slip is typed: each judgement
// moves the players' sums (RankingTotals), and the ranking is made from those.
//
// Argument: the turn judged (0-based) of a 22-turn game with the Dutch word list.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_summary.h"
#include "bench/dutch_list.h"
#include "engine/analysis.h"
#include "engine/answers.h"
#include "engine/ranking.h"
#include "files/game_file.h"

namespace rasterbok {
namespace {

constexpr int PlayerCount = 50;

using bench::DutchList;

constexpr char Game[] =
    "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n"
    "K*EYEAN sHAKY A 1\nBERDFOE BEROOFDE E 5\nNIEJSVU JIVEN 13 A\nNECWDSG WEGS D 12\nVFMAWEL WOEF 2 F\n"
    "OAUALIE JUL A 13\nNTOTEAC SCATTEN 15 D\nNNZQLOJ JOL 14 I\nAEPAEIQ QAT G 13\nR*DOANE ZONDAREn 5 G\n"
    "SEAEG*E AGENESiE N 2\n";

std::string AnswerText(const Move& move) {
  return move.word + " " + static_cast<char>(move.column) + std::to_string(move.row) + (move.horizontal ? "h" : "v");
}

// Fifty slips of the turn: the analysis's moves in turn (most score less than the top), every
// fifth one moved a square so that its check fails, and some scored by hand.
std::vector<Player> Slips(const GameState& game, const Settings& settings, int turn) {
  GameState work = game;
  for (int t = turn; t < MaxTurns; ++t) work.turns[t].word.clear();
  AnalyseTurns(work, settings);
  std::vector<Player> players;
  for (int p = 0; p < PlayerCount; ++p) {
    Player& player = players.emplace_back(Player{"Speler " + std::to_string(p), {}});
    const Move& move = work.bestMoves[static_cast<std::size_t>(p) % work.bestMoves.size()];
    Move shifted = move;
    if (p % 5 == 4) shifted.row = shifted.row % BoardSize + 1;
    for (int t = 0; t < game.turnCount; ++t) {
      SetAnswerCell(player, t, t == turn ? (p % 10 == 9 ? "=30" : AnswerText(shifted)) : "=" + std::to_string(p));
    }
  }
  return players;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_AnswersAgainstAnalysis(benchmark::State& bench) {
  const Settings settings;
  GameState game;
  InitGameState(game, DutchList());
  LoadGameText(game, settings, Game);
  const int turn = static_cast<int>(bench.range(0));
  const std::vector<Player> players = Slips(game, settings, turn);
  EveningResults results;
  ScoreEvening(game, settings, players, results);
  const TurnTop top = results.tops[static_cast<std::size_t>(turn)];

  GameState analysed = game;
  for (int t = turn; t < MaxTurns; ++t) analysed.turns[t].word.clear();
  double analysisMs = 0;
  double answersMs = 0;
  AnswerBoard board;
  RankingTotals totals(players, results);
  for (auto _ : bench) {
    auto start = std::chrono::steady_clock::now();
    GameState work = analysed;
    benchmark::DoNotOptimize(AnalyseTurns(work, settings));
    auto middle = std::chrono::steady_clock::now();
    PrepareAnswerBoard(game, settings, board, turn);
    for (std::size_t p = 0; p < players.size(); ++p) {
      totals.Replace(results, p, static_cast<std::size_t>(turn),
                     JudgeAnswer(game, board, AnswerCell(players[p], turn), top));
    }
    benchmark::DoNotOptimize(totals.Rank(players));
    auto end = std::chrono::steady_clock::now();
    analysisMs += Milliseconds(middle - start);
    answersMs += Milliseconds(end - middle);
  }
  const auto n = static_cast<double>(bench.iterations());
  bench.counters["analysis_ms"] = analysisMs / n;
  bench.counters["answers_ms"] = answersMs / n;
  bench.counters["ratio"] = answersMs / analysisMs;
}
BENCHMARK(BM_AnswersAgainstAnalysis)->Arg(1)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond);

const bool summary = bench::AddSummary([](const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  bool header = false;
  for (const auto& run : runs) {
    if (run.run_name.function_name != "BM_AnswersAgainstAnalysis") continue;
    if (!header) {
      std::printf("\n50 answers judged and ranked against one analysis of the turn\n");
      std::printf("%-32s %12s %12s %8s\n", "turn", "analysis ms", "answers ms", "ratio");
      header = true;
    }
    std::printf("%-32s %12.3f %12.3f %8.3f\n", run.benchmark_name().c_str(), run.counters.at("analysis_ms").value,
                run.counters.at("answers_ms").value, run.counters.at("ratio").value);
  }
});

}  // namespace
}  // namespace rasterbok
