#include "engine/best_move_search.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/drawing.h"
#include "engine/generator.h"
#include "engine/optimised_draw.h"
#include "files/game_file.h"
#include "tests/support/played_games.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

std::vector<std::pair<std::string, GameState>> Positions() {
  return {{"first turn", PlayedDutchGame(0, 0)},      {"after 3 turns", PlayedDutchGame(2002, 3)},
          {"after 7 turns", PlayedDutchGame(2002, 7)}, {"after 12 turns", PlayedDutchGame(77, 12)},
          {"late game", PlayedDutchGame(31, 0)}};
}

struct Tally {
  int racks = 0;
  int withMove = 0;
  int zevenzets = 0;
  int tiedTops = 0;      // racks whose best score is shared by two moves or more
  int answeredNo = 0;    // "beats S?" answered no
};

// The full analysis of every rack against the best-only search and the "beats S?" question on
// the same board, for S below, at and above the true best score.
void CompareRacks(const std::string& name, const GameState& position, int capacity, const Settings& settings,
                  std::uint32_t seed, int count, Tally& tally) {
  GameState full = position;
  full.topMoveCapacity = capacity;
  const int turn = AnalyseTurns(full, settings);
  ASSERT_LT(turn, full.turnCount) << name;
  // The board as the draw's loops have it: replayed and made ready once, without an analysis.
  GameState quick = full;
  quick.turns[turn].rack = std::string(RackSize, settings.blankSymbol);
  ASSERT_EQ(ReplayForRacks(quick, settings), turn) << name;
  const BestMoveSearch search(quick, turn == 0);
  RandomGenerator random;
  random.Seed(seed);
  for (int i = 0; i < count; ++i) {
    const std::string rack = DrawRack(full.bag, settings, random);
    if (rack.size() != RackSize) break;  // a bag too small for the options
    const std::string label = name + " capacity " + std::to_string(capacity) + " blank '" + settings.blankSymbol +
                              "' rack " + rack;
    full.turns[turn].rack = rack;
    StandardRefresh(full, settings);
    LoadRackCounts(quick, rack, settings.blankSymbol);
    const BestMoveAnswer best = search.Best(quick);
    ASSERT_EQ(best.best.has_value(), !full.bestMoves.empty()) << label;
    const int top = full.bestMoves.empty() ? 0 : full.bestMoves.front().score;
    if (best.best) {
      EXPECT_EQ(*best.best, full.bestMoves.front()) << label;
    }
    EXPECT_EQ(best.zevenzet, full.zevenzetFound) << label;
    EXPECT_GE(search.RackBound(quick), top) << label;
    for (int bar : {top - 7, top - 1, top, top + 1}) {
      const std::optional<BestMoveAnswer> above = search.BestAbove(quick, bar);
      const bool beats = !full.bestMoves.empty() && top > bar;
      ASSERT_EQ(above.has_value(), beats) << label << " above " << bar;
      if (!beats) {
        ++tally.answeredNo;
        continue;
      }
      EXPECT_EQ(above->best, full.bestMoves.front()) << label << " above " << bar;
      EXPECT_EQ(above->zevenzet, full.zevenzetFound) << label << " above " << bar;
    }
    ++tally.racks;
    tally.withMove += best.best.has_value();
    tally.zevenzets += full.zevenzetFound;
    tally.tiedTops += full.bestMoves.size() > 1 && full.bestMoves[1].score == top;
  }
}

TEST(BestMoveSearch, GivesTheFullAnalysisBestMoveAndAnswersBeatsExactly) {
  const bool sanitizer = std::getenv("RASTERBOK_SANITIZER_BUILD") != nullptr;
  const int racks = sanitizer ? 15 : 120;
  Tally tally;
  for (const auto& [name, position] : Positions()) {
    for (int capacity : {MaxTopMoveCapacity, 1}) {
      for (char blank : {'*', '+'}) {
        for (bool blankInEveryDraw : {false, true}) {
          Settings settings;
          settings.blankSymbol = blank;
          settings.blankInEveryDraw = blankInEveryDraw;
          const std::uint32_t seed = 11u * static_cast<std::uint32_t>(capacity) + (blankInEveryDraw ? 5u : 0u) +
                                     static_cast<std::uint32_t>(blank);
          CompareRacks(name, position, capacity, settings, seed, racks, tally);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
  EXPECT_GT(tally.withMove, tally.racks / 2);
  EXPECT_GT(tally.zevenzets, 0) << "no rack had a seven-tile move";
  EXPECT_GT(tally.tiedTops, 0) << "no rack had two moves of the best score";
  EXPECT_GT(tally.answeredNo, 0);
}

// The first turn of a small list where every answer can be worked out by hand: KEC 2 * 18 = 36 and
// KE 2 * 15 = 30, both without a letter premium as long as they start at H8; the "beats S?"
// question is answered no without a search once S reaches the rack's bound.
TEST(BestMoveSearch, FirstTurnOfAHandMadeListAndItsBound) {
  GameState state;
  InitGameState(state, MakeWordList({"kec", "ke", "ab"}));
  state.letterTable = LetterTable{};
  for (char c : std::string("KECABDF")) ++state.letterTable.counts[LetterCode(c)];
  for (auto [letter, value] : std::vector<std::pair<char, int>>{{'K', 10}, {'E', 5}, {'C', 3}, {'A', 1}, {'B', 1}}) {
    state.letterTable.values[LetterCode(letter)] = value;
  }
  const Settings settings;
  state.turns[0].rack = "KECABDF";
  StandardRefresh(state, settings);
  ASSERT_FALSE(state.bestMoves.empty());
  const Move top = state.bestMoves.front();
  const BestMoveSearch search(state, true);
  LoadRackCounts(state, "KECABDF", settings.blankSymbol);
  const BestMoveAnswer best = search.Best(state);
  ASSERT_TRUE(best.best);
  EXPECT_EQ(*best.best, top);
  EXPECT_FALSE(best.zevenzet);
  const std::int64_t bound = search.RackBound(state);
  EXPECT_GE(bound, top.score);
  EXPECT_FALSE(search.BestAbove(state, static_cast<std::int32_t>(bound)));
  EXPECT_TRUE(search.BestAbove(state, top.score - 1));
}

// A rack without a move beats no score, 0 and below it neither; on the first turn and on a later
// one, where KEC lies at H8 and D and F spell no word of the list.
TEST(BestMoveSearch, ARackWithoutAMoveBeatsNothing) {
  const std::pair<std::string, int> games[] = {{"DF\n", 0}, {"KECABDF KEC 8 H\nDF\n", 1}};
  for (const auto& [text, turn] : games) {
    GameState state;
    InitGameState(state, MakeWordList({"kec", "ke", "ab"}));
    state.letterTable = LetterTable{};
    for (char c : std::string("KECABDF")) ++state.letterTable.counts[LetterCode(c)];
    const Settings settings;
    LoadGameText(state, settings, text);
    // The board made ready as the draw's loops make it, for a rack of full size.
    state.turns[turn].rack = std::string(RackSize, settings.blankSymbol);
    ASSERT_EQ(ReplayForRacks(state, settings), turn) << text;
    const BestMoveSearch search(state, turn == 0);
    LoadRackCounts(state, "DF", settings.blankSymbol);
    EXPECT_FALSE(search.Best(state).best) << text;
    for (int score : {-1, 0, 1}) EXPECT_FALSE(search.BestAbove(state, score)) << text << " above " << score;
  }
}

// What the checking build stops on: an answer of the search that the plain path's contradicts.
TEST(BestMoveSearch, ADisagreementWithThePlainPathIsNamed) {
  const Move move{"KEC", 8, 'H', true, 36};
  Move other = move;
  other.score = 30;
  const BestMoveFound plain{move, false};
  const std::optional<std::int32_t> best;
  EXPECT_EQ(BestMoveDisagreement(plain, BestMoveAnswer{move, false}, best), "");
  EXPECT_EQ(BestMoveDisagreement(plain, BestMoveAnswer{move, false}, 35), "");
  EXPECT_EQ(BestMoveDisagreement(plain, std::nullopt, 36), "");
  EXPECT_EQ(BestMoveDisagreement(BestMoveFound{std::nullopt, true}, BestMoveAnswer{std::nullopt, true}, best), "");
  EXPECT_EQ(BestMoveDisagreement(plain, BestMoveAnswer{other, false}, best),
            "bounded best-move search (best) answered KEC H8h 30, the plain path KEC H8h 36");
  EXPECT_EQ(BestMoveDisagreement(plain, BestMoveAnswer{move, true}, 0),
            "bounded best-move search (beats 0?) answered KEC H8h 36, zevenzet, the plain path KEC H8h 36");
  EXPECT_EQ(BestMoveDisagreement(plain, std::nullopt, 35),
            "bounded best-move search (beats 35?) answered no, the plain path KEC H8h 36");
  EXPECT_EQ(BestMoveDisagreement(plain, BestMoveAnswer{move, false}, 36),
            "bounded best-move search (beats 36?) answered KEC H8h 36, the plain path no");
  EXPECT_EQ(BestMoveDisagreement(plain, std::nullopt, best), "bounded best-move search (best) answered no, the plain path KEC H8h 36");
}

// The draw's loops with the bounded search against the loops that generate every move of every
// rack, over every combination of the drawing options, one by one and on three threads.
TEST(BestMoveSearch, ChooseRackKeepsWhatGeneratingEveryMoveKeeps) {
  const bool sanitizer = std::getenv("RASTERBOK_SANITIZER_BUILD") != nullptr;
  std::vector<std::pair<std::string, GameState>> positions = {
      {"first turn", PlayedDutchGame(0, 0)}, {"mid-game", PlayedDutchGame(2002, 7)}, {"late game", PlayedDutchGame(31, 0)}};
  for (const auto& [name, position] : positions) {
    for (int options = 0; options < 16; ++options) {
      Settings settings;
      settings.limitBlanks = options & 1;
      settings.stopAtFirstZevenzet = options & 2;
      settings.blankInEveryDraw = options & 4;
      settings.qNeedsU = options & 8;
      settings.optimisationLoops = sanitizer ? 20 : 150;
      for (int threads : {1, 3}) {
        settings.threadCount = threads;
        GameState results[2] = {position, position};
        RackChoice choices[2];
        for (int i = 0; i < 2; ++i) {
          results[i].random.Seed(900u + static_cast<std::uint32_t>(options));
          const int turn = AnalyseTurns(results[i], settings);
          choices[i] = ChooseRack(results[i], settings, turn,
                                  {.loopSearch = i == 0 ? LoopSearch::EveryMove : LoopSearch::Bounded});
        }
        const std::string label = name + " options " + std::to_string(options) + " threads " + std::to_string(threads);
        EXPECT_EQ(choices[0].rack, choices[1].rack) << label;
        EXPECT_EQ(choices[0].loopsDone, choices[1].loopsDone) << label;
        EXPECT_EQ(choices[0].keptBest, choices[1].keptBest) << label;
        EXPECT_EQ(choices[0].keptZevenzet, choices[1].keptZevenzet) << label;
        EXPECT_EQ(results[0].random.x, results[1].random.x) << label;
        EXPECT_EQ(results[0].turns, results[1].turns) << label;
        EXPECT_EQ(results[0].bestMoves, results[1].bestMoves) << label;
        EXPECT_EQ(results[0].squareMoves, results[1].squareMoves) << label;
        EXPECT_EQ(results[0].zevenzetFound, results[1].zevenzetFound) << label;
      }
    }
  }
}

// A whole automatic game with either search of the loops.
TEST(BestMoveSearch, AutomaticGameIsTheSameWithEitherSearch) {
  Settings settings;
  settings.optimisationLoops = 40;
  settings.limitBlanks = true;
  for (int threads : {1, 3}) {
    settings.threadCount = threads;
    GameState games[2] = {PlayedDutchGame(0, 0), PlayedDutchGame(0, 0)};
    for (int i = 0; i < 2; ++i) {
      games[i].random.Seed(4242);
      PlayAutomaticGame(games[i], settings, i == 0 ? LoopSearch::EveryMove : LoopSearch::Bounded);
    }
    EXPECT_EQ(games[0].turns, games[1].turns) << threads;
    EXPECT_EQ(games[0].random.x, games[1].random.x) << threads;
    EXPECT_EQ(games[0].totalScore, games[1].totalScore) << threads;
  }
}

}  // namespace
}  // namespace rasterbok
