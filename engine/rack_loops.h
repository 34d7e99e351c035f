// The pieces of an optimised draw's loops that the one-by-one loops (optimised_draw.cpp) and the
// loops on several threads (parallel_draw.cpp) share: what one analysis of a rack tells, the
// analyses of the loops on one state, and the decisions taken in loop order. Inside the engine
// only.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/analysis.h"
#include "engine/best_move_search.h"
#include "engine/drawing.h"
#include "engine/game_state.h"
#include "engine/generator.h"
#include "engine/optimised_draw.h"
#include "engine/settings.h"

namespace rasterbok {

// What the loop needs to know of one analysis.
struct RackAnalysis {
  bool hasMove = false;
  int score = -1;
  bool zevenzet = false;
  Move best;                  // when hasMove: the move the ranking puts first
  // Only "no move scores above bar" is known (the loop's question answered no): then hasMove is
  // false, and a loop whose score to beat is below bar must analyse the rack again.
  bool bounded = false;
  int bar = -1;
};

inline RackAnalysis AnalysisOf(const std::optional<Move>& best, bool zevenzet) {
  RackAnalysis analysis;
  analysis.zevenzet = zevenzet;
  if (best) {
    analysis.hasMove = true;
    analysis.score = best->score;
    analysis.best = *best;
  }
  return analysis;
}

// What an analysis left in state.bestMoves and zevenzetFound.
inline RackAnalysis AnalysisResult(const GameState& state) {
  return AnalysisOf(state.bestMoves.empty() ? std::nullopt : std::optional<Move>(state.bestMoves.front()),
                    state.zevenzetFound);
}

inline RackAnalysis AnalyseRack(GameState& state, const Settings& settings, int turn, const std::string& rack) {
  state.turns[turn].rack = rack;
  StandardRefresh(state, settings);
  return AnalysisResult(state);
}

// The analyses of one draw's loops on one state. From loop to loop only the turn's rack changes,
// so the replay of the laid turns, the board's checks and its lines stay those of the first
// analysis, and a later loop only generates its rack's moves into the top-move table and reads
// the best. Such a loop leaves the state's lists, board texts and currentRackText as the first
// analysis left them: a caller that leaves the state to others analyses the last rack again in
// full unless LastWasFull().
class LoopAnalyser {
 public:
  // prepared: the state was readied by Prepare (or is a copy of one that was).
  LoopAnalyser(GameState& state, const Settings& settings, int turn, bool prepared = false,
               LoopSearch search = LoopSearch::Bounded)
      : state_(state), settings_(settings), turn_(turn), search_(search), replayed_(prepared),
        lastWasFull_(!prepared) {}

  // Readies the state for the loops without analysing a rack, so that copies of it start where
  // the first full analysis would have left them. Returns whether every rack of full size now
  // goes the quick way (the replay reaches this turn).
  bool Prepare(const std::string& rack) {
    state_.turns[turn_].rack = rack;
    replayed_ = rack.size() == RackSize && ReplayForRacks(state_, settings_) == turn_;
    lastWasFull_ = false;
    return replayed_;
  }

  // A run of the quick analysis of a rack (a prepared state; SplitGeneration's parts first ..
  // end - 1): the moves that entered the table, and whether one of them lays seven tiles.
  bool AnalyseRun(const std::string& rack, int first, int end, std::vector<TopMoveSlot>& entrants) {
    state_.turns[turn_].rack = rack;
    LoadRackCounts(state_, rack, settings_.blankSymbol);
    return GenerateRun(state_, RunOptions{.firstTurn = turn_ == 0, .first = first, .end = end}, entrants);
  }

  // The analysis of a rack whose every run was analysed.
  RackAnalysis FromRuns(const std::string& rack, const std::vector<std::vector<TopMoveSlot>>& runs, bool zevenzet) {
    RackAnalysis analysis = AnalysisOf(BestOfRuns(state_, runs), zevenzet);
    Remember(rack, analysis);
    return analysis;
  }

  RackAnalysis Analyse(const std::string& rack) { return AnalyseAbove(rack, -1); }

  // The analysis of a rack as far as the loops need it when `bar` is the score to beat: in full
  // when its best move scores above bar (or bar is negative), else possibly only bounded.
  RackAnalysis AnalyseAbove(const std::string& rack, int bar) {
    if (!replayed_ || rack.size() != RackSize) {
      state_.turns[turn_].rack = rack;
      ClearSquareMoveLists(state_);
      state_.bestMoves.clear();
      const int current = AnalyseTurns(state_, settings_);
      // Generation without the replay is only the same where the replay analyses this turn.
      replayed_ = current == turn_ && rack.size() == RackSize;
      lastWasFull_ = true;
      RackAnalysis analysis = AnalysisResult(state_);
      if (replayed_) Remember(rack, analysis);
      return analysis;
    }
    state_.turns[turn_].rack = rack;
    lastWasFull_ = false;
    const std::string tiles = TilesOf(rack);
    if (const auto known = analysed_.find(tiles);
        known != analysed_.end() && (!known->second.bounded || known->second.bar <= bar)) {
      return known->second;
    }
    LoadRackCounts(state_, rack, settings_.blankSymbol);
    RackAnalysis analysis;
    if (search_ == LoopSearch::EveryMove) {
      const BestMoveFound found = GenerateBestMoveAgain(state_, turn_ == 0);
      analysis = AnalysisOf(found.best, found.zevenzet);
    } else {
      if (!bounds_) bounds_.emplace(state_, turn_ == 0);
      if (bar < 0) {
        const BestMoveAnswer answer = bounds_->Best(state_);
        analysis = AnalysisOf(answer.best, answer.zevenzet);
      } else if (const std::optional<BestMoveAnswer> answer = bounds_->BestAbove(state_, bar)) {
        analysis = AnalysisOf(answer->best, answer->zevenzet);
      } else {
        analysis.bounded = true;
        analysis.bar = bar;
      }
    }
    Remember(tiles, analysis);
    return analysis;
  }

  bool LastWasFull() const { return lastWasFull_; }

 private:
  // The generation sees a rack only as its tiles in hand, so racks with the same tiles in
  // another order analyse alike; a small bag late in the game deals the same tiles again and again.
  static std::string TilesOf(std::string rack) {
    std::sort(rack.begin(), rack.end());
    return rack;
  }

  void Remember(const std::string& rack, const RackAnalysis& analysis) {
    // Only tiles that count without a word about them: a rack with another character is analysed
    // each time, as it is told of each time.
    const bool plain = std::all_of(rack.begin(), rack.end(), [&](char c) {
      return IsUpperLetter(c) || c == settings_.blankSymbol;
    });
    if (plain) analysed_.insert_or_assign(TilesOf(rack), analysis);
  }

  GameState& state_;
  const Settings& settings_;
  const int turn_;
  const LoopSearch search_;
  bool replayed_;
  bool lastWasFull_;
  std::optional<BestMoveSearch> bounds_;   // of the board of the quick analyses, once needed
  std::unordered_map<std::string, RackAnalysis> analysed_;  // by TilesOf(rack)
};

inline void ReportProgress(const GameState& state, int turn, int loopsDone, int loopsTotal) {
  if (state.callbacks.progress) state.callbacks.progress(EngineProgress{turn, loopsDone, loopsTotal});
}

inline bool StopRequested(const GameState& state) {
  return state.callbacks.stopRequested && state.callbacks.stopRequested();
}

// The decisions of the loops, taken in loop order: which rack is kept, what the next rack has to
// beat, which rack was analysed last, and whether the loops end at a seven-tile move.
class RackKeeper {
 public:
  explicit RackKeeper(const Settings& settings) : settings_(settings) {}

  // One loop's rack and its analysis. analyseChanged(rack) analyses a rack whose blanks were
  // changed; bag is the bag the analysis left. Returns true when the loops end here.
  // A bounded analysis whose bar lies above the score to beat is made whole with analyseChanged.
  template <typename AnalyseChanged>
  bool Take(const std::string& drawn, const RackAnalysis& given, const Bag& bag, AnalyseChanged&& analyseChanged) {
    lastAnalysed_ = drawn;
    if (given.bounded && given.bar <= best_) return false;
    const RackAnalysis analysis = given.bounded ? analyseChanged(drawn) : given;
    if (!analysis.hasMove || analysis.score <= best_) return false;  // a tie keeps the earlier rack
    best_ = analysis.score;
    kept_ = drawn;
    RackAnalysis last = analysis;
    if (settings_.limitBlanks) {
      std::string changed = drawn;
      if (ChangeRackBlanks(changed, analysis.best.word, bag, settings_.blankSymbol)) {
        last = analyseChanged(changed);
        kept_ = changed;
        lastAnalysed_ = changed;
        best_ = last.hasMove ? last.score : -1;  // may be lower than before: later racks beat this one
      }
    }
    keptAnalysis_ = last;
    // Only a kept rack can end the loops.
    return settings_.stopAtFirstZevenzet && last.hasMove && last.zevenzet;
  }

  int Best() const { return best_; }
  const std::string& LastAnalysed() const { return lastAnalysed_; }

  // The choice so far, with the kept rack's best move.
  void Fill(RackChoice& choice) const {
    choice.rack = kept_;
    choice.keptBest.reset();
    choice.keptZevenzet = false;
    if (!kept_.empty() && keptAnalysis_.hasMove) {
      choice.keptBest = keptAnalysis_.best;
      choice.keptZevenzet = keptAnalysis_.zevenzet;
    }
  }

 private:
  const Settings& settings_;
  int best_ = -1;
  std::string kept_;
  std::string lastAnalysed_;
  RackAnalysis keptAnalysis_;
};

// The end of one loop, the same one by one and on threads: the loop counted and told, and whether
// the loops end here, at a seven-tile stop or at a stop request (asked only between loops).
inline bool EndOfLoop(const GameState& state, int turn, int loops, bool zevenzetStop, const ChooseRackOptions& options,
                      RackChoice& choice) {
  ++choice.loopsDone;
  ReportProgress(state, turn, choice.loopsDone, loops);
  if (zevenzetStop) return true;
  if (options.honourStopRequests && choice.loopsDone < loops && StopRequested(state)) {
    choice.stopped = true;
    return true;
  }
  return false;
}

// The end of the loops: the choice as keeper took it, and the turn's rack the last one analysed,
// left for the caller to analyse again when it asked so, else analysed by analyseLast(rack), so
// that the state is as that rack's full analysis leaves it.
template <typename AnalyseLast>
void EndOfLoops(GameState& state, int turn, const RackKeeper& keeper, const ChooseRackOptions& options,
                RackChoice& choice, AnalyseLast&& analyseLast) {
  keeper.Fill(choice);
  if (choice.loopsDone == 0) return;
  if (options.callerAnalysesAgain && !choice.rack.empty()) {
    state.turns[turn].rack = keeper.LastAnalysed();
  } else {
    analyseLast(keeper.LastAnalysed());
  }
}

}  // namespace rasterbok
