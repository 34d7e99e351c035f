// The merge of a large simultaneous evening: 50 rooms of 40 players over 30 turns, from the
// rooms' result files as text to the combined ranking, the rankings per club and the result page.
// The goal is under 2 seconds on one core (run it under `taskset -c 0`); the figure to watch is
// merge_ms.
//
// The game is played by the program itself on a doubled set of tiles, so that it lasts 30 turns;
// the prepared game carries its letter table, as every prepared game does. The slips are the
// turn's moves from the analysis's list (most under the top), every seventh moved a square so
// that its check fails, every eleventh a referee's score and every thirteenth missing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/dutch_list.h"
#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "files/prepared_game.h"
#include "files/result_page.h"
#include "files/room_result.h"
#include "session/merged_ranking.h"

namespace rasterbok {
namespace {

constexpr int Rooms = 50;
constexpr int PlayersPerRoom = 40;
constexpr int Turns = 30;

using bench::DutchList;

std::string AnswerText(const Move& move) {
  return move.word + " " + static_cast<char>(move.column) + std::to_string(move.row) + (move.horizontal ? "h" : "v");
}

PreparedGame ThirtyTurnGame(const Settings& settings) {
  GameState state;
  InitGameState(state, DutchList(), Turns);
  for (int code = 0; code < LetterKinds; ++code) state.letterTable.counts[static_cast<std::size_t>(code)] *= 2;
  ClearGameTurns(state);
  state.random.Seed(2027);
  PlayAutomaticGame(state, settings);
  state.callbacks = {};
  StandardRefresh(state, settings);
  PreparedGame game = PrepareGame(state, "Grote avond", {2027, 1, 4}, std::string(64, '0'));
  PreparedGameText(game);
  return game;
}

// The best-move list of every turn, on the board before it.
std::vector<BestMoveList> TurnMoves(const GameState& game, const Settings& settings) {
  std::vector<BestMoveList> moves;
  for (int turn = 0; turn < game.turnCount; ++turn) {
    GameState work = game;
    for (int t = turn; t < MaxTurns; ++t) work.turns[static_cast<std::size_t>(t)].word.clear();
    AnalyseTurns(work, settings);
    moves.push_back(work.bestMoves);
  }
  return moves;
}

std::vector<std::string> RoomTexts(const PreparedGame& game, const std::vector<BestMoveList>& moves) {
  std::vector<std::string> texts;
  for (int r = 0; r < Rooms; ++r) {
    RoomResult room{"Club " + std::to_string(r + 1), game.sha256, {}};
    for (int p = 0; p < PlayersPerRoom; ++p) {
      Player& player = room.players.emplace_back(Player{"Speler " + std::to_string(p + 1), {}});
      for (int t = 0; t < static_cast<int>(moves.size()); ++t) {
        const int k = p * 31 + r * 7 + t;
        const BestMoveList& list = moves[static_cast<std::size_t>(t)];
        if (list.empty() || k % 13 == 0) continue;
        Move move = list[static_cast<std::size_t>(k) % list.size()];
        if (k % 7 == 3) move.row = move.row % BoardSize + 1;
        SetAnswerCell(player, t, k % 11 == 5 ? "=" + std::to_string(k % 40) : AnswerText(move));
      }
    }
    texts.push_back(RoomResultText(room, static_cast<int>(game.turns.size())));
  }
  return texts;
}

void BM_MergeFiftyRooms(benchmark::State& bench) {
  const Settings settings;
  const PreparedGame prepared = ThirtyTurnGame(settings);
  GameState game;
  LayPreparedGame(prepared, settings, DutchList(), game);
  const std::vector<std::string> texts = RoomTexts(prepared, TurnMoves(game, settings));
  std::size_t pageBytes = 0;
  double mergeMs = 0;
  for (auto _ : bench) {
    const auto start = std::chrono::steady_clock::now();
    GameState played;
    LayPreparedGame(prepared, settings, DutchList(), played);
    std::vector<RoomResult> rooms(texts.size());
    for (std::size_t r = 0; r < texts.size(); ++r) {
      if (!ParseRoomResultText(texts[r], "zaal", rooms[r]).empty()) bench.SkipWithError("a room's result is refused");
    }
    const MergedRanking merged = MergeRooms(played, settings, rooms);
    const std::string page =
        MergedResultPageText(merged.players, merged.results, merged.ranking, merged.clubs, {prepared.title, prepared.date});
    pageBytes = page.size();
    benchmark::DoNotOptimize(page.data());
    mergeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  bench.counters["turns"] = static_cast<double>(prepared.turns.size());
  bench.counters["players"] = Rooms * PlayersPerRoom;
  bench.counters["page_kB"] = static_cast<double>(pageBytes) / 1024.0;
  bench.counters["merge_ms"] = mergeMs / static_cast<double>(bench.iterations());
}
BENCHMARK(BM_MergeFiftyRooms)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rasterbok
