#include "engine/optimised_draw.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/analysis.h"
#include "engine/best_move_search.h"
#include "engine/drawing.h"
#include "engine/generator.h"

namespace rasterbok {
namespace {

// More threads than this gain nothing on any machine the program runs on, and a wild setting
// must not try to start thousands.
constexpr int MaxDrawThreads = 256;
// Racks drawn ahead of the one being decided, per thread. The calling thread decides the loops
// one at a time and often has to wait for the next result; far enough ahead, the workers never
// wait for it, even when an analysis takes less time than a thread takes to wake up. Work done
// beyond a seven-tile stop is thrown away, but it ran on cores that would otherwise be idle.
constexpr int RacksAheadPerThread = 32;
// Pieces of work handed to the workers at a time while racks are drawn: the workers need not
// wait for a whole window to be drawn, and those that look for work find it without waking.
constexpr std::size_t PublishedTogether = 16;
// Waking a sleeping thread takes longer than many analyses, so a thread that waits looks for what
// it waits for a while before it sleeps: the deciding thread for a result, a worker for work, a
// pool thread for the next draw (the automatic game draws again soon after), the caller of the
// pool for its threads to finish.
constexpr std::chrono::microseconds AwaitSpin{200};
constexpr std::chrono::microseconds WorkSpin{200};
constexpr std::chrono::microseconds NextTaskSpin{1000};
constexpr std::chrono::microseconds PoolDoneSpin{200};

// Yields until done() holds or `limit` has passed; returns whether it holds.
template <typename Done>
bool SpinFor(std::chrono::microseconds limit, Done&& done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
  return true;
}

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

RackAnalysis AnalysisOf(const std::optional<Move>& best, bool zevenzet) {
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
RackAnalysis AnalysisResult(const GameState& state) {
  return AnalysisOf(state.bestMoves.empty() ? std::nullopt : std::optional<Move>(state.bestMoves.front()),
                    state.zevenzetFound);
}

RackAnalysis AnalyseRack(GameState& state, const Settings& settings, int turn, const std::string& rack) {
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
    state_.zevenzetFound = false;
    GenerateRun(state_, turn_ == 0, first, end, false, entrants);
    return state_.zevenzetFound;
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
    state_.zevenzetFound = false;
    RackAnalysis analysis;
    if (search_ == LoopSearch::EveryMove) {
      const std::optional<Move> best = GenerateBestMoveAgain(state_, turn_ == 0);
      analysis = AnalysisOf(best, state_.zevenzetFound);
    } else {
      if (!bounds_) bounds_.emplace(state_, turn_ == 0);
      const BestMoveAnswer answer = bar < 0 ? bounds_->Best(state_) : bounds_->BestAbove(state_, bar);
      if (answer.decided) {
        analysis = AnalysisOf(answer.best, answer.zevenzet);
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

void ReportProgress(const GameState& state, int turn, int loopsDone, int loopsTotal) {
  if (state.callbacks.progress) state.callbacks.progress(EngineProgress{turn, loopsDone, loopsTotal});
}

bool StopRequested(const GameState& state) {
  return state.callbacks.stopRequested && state.callbacks.stopRequested();
}

// The decisions of the loops, taken in loop order: which rack is kept, what the next rack has to
// beat, which rack was analysed last, and whether the loops end at a seven-tile move.
class RackKeeper {
 public:
  explicit RackKeeper(const Settings& settings) : settings_(settings) {}

  // One loop's rack and its analysis. analyseChanged(rack) analyses a rack whose blanks were
  // changed; bag is the bag the analysis left. Returns true when the loops end here.
  template <typename AnalyseChanged>
  // A bounded analysis whose bar lies above the score to beat is made whole with analyseChanged.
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

RackChoice ChooseRackOneByOne(GameState& state, const Settings& settings, int turn, const ChooseRackOptions& options) {
  RackChoice choice;
  RackKeeper keeper(settings);
  LoopAnalyser analyser(state, settings, turn, false, options.loopSearch);
  const int loops = settings.optimisationLoops;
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
    ++choice.loopsDone;
    ReportProgress(state, turn, choice.loopsDone, loops);
    if (zevenzetStop) break;
    if (options.honourStopRequests && choice.loopsDone < loops && StopRequested(state)) {
      choice.stopped = true;
      break;
    }
  }
  keeper.Fill(choice);
  if (choice.loopsDone > 0) {
    if (options.callerAnalysesAgain && !choice.rack.empty()) {
      state.turns[turn].rack = keeper.LastAnalysed();
    } else if (!analyser.LastWasFull()) {
      AnalyseRack(state, settings, turn, keeper.LastAnalysed());
    }
  }
  return choice;
}

// A copy of the state for an analysis on another thread: without the move lists, which the
// analysis rebuilds, and without the callbacks, which belong to the window's thread.
GameState WorkingCopy(GameState& state) {
  SquareMoveLists squareMoves = std::move(state.squareMoves);
  BestMoveList bestMoves = std::move(state.bestMoves);
  EngineCallbacks callbacks = std::move(state.callbacks);
  state.callbacks = EngineCallbacks{};
  struct PutBack {
    GameState& state;
    SquareMoveLists& squareMoves;
    BestMoveList& bestMoves;
    EngineCallbacks& callbacks;
    ~PutBack() {
      state.squareMoves = std::move(squareMoves);
      state.bestMoves = std::move(bestMoves);
      state.callbacks = std::move(callbacks);
    }
  } putBack{state, squareMoves, bestMoves, callbacks};
  return state;
}

// Rack tiles (as TilesKey gives them, never 0) to a number, for the loops of one draw: an open
// table with room for twice its entries, so that recording a rack costs no allocation.
class TilesTable {
 public:
  explicit TilesTable(std::size_t entries)
      : keys_(std::bit_ceil(2 * entries + 16), 0), values_(keys_.size(), -1),
        shift_(64 - std::countr_zero(keys_.size())) {}

  // The number recorded for key, or -1.
  int Find(std::uint64_t key) const {
    for (std::size_t i = Home(key);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == key) return values_[i];
      if (keys_[i] == 0) return -1;
    }
  }

  // Records value for key unless key has one; returns whether it had none.
  bool Insert(std::uint64_t key, int value) {
    for (std::size_t i = Home(key);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == key) return false;
      if (keys_[i] == 0) {
        keys_[i] = key;
        values_[i] = value;
        return true;
      }
    }
  }

 private:
  std::size_t Home(std::uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }

  std::vector<std::uint64_t> keys_;
  std::vector<int> values_;
  int shift_;
};

struct LoopOutcome {
  RackAnalysis drawn;
  std::string changedRack;                // set when a worker analysed the changed rack ahead
  std::optional<RackAnalysis> changed;
};

// One loop in the window of racks drawn ahead. The calling thread fills it before it publishes
// the loop and reads it once the loop is marked done; in between the workers analysing it write
// only their own run's entrants and, the last of them, the outcome.
struct LoopSlot {
  std::string rack;
  RandomGenerator randomAfter;            // the generator right after this rack was drawn
  int speculateAbove = -1;                // the best score decided when it was drawn
  // A rack with blanks takes far longer than one without; its generation is spread over several
  // threads in runs, so that no single rack holds up the loops. 0: the tiles of an earlier loop,
  // whose analysis is taken over when the loop is decided.
  int runs = 1;
  std::vector<std::vector<TopMoveSlot>> entrants;  // by run: the moves that entered its table
  std::vector<char> runZevenzet;          // by run: it found a seven-tile move
  std::atomic<int> runsDone{0};
  LoopOutcome outcome;
};

// One piece of work: a loop's rack, whole or one run of its generation.
struct LoopTask {
  int loop = 0;
  int run = 0;
  int runs = 1;
  int blanks = 0;   // of the loop's rack (2: two or more)
};

// Pieces of work in the order they are handed out, with room for all of a draw's. The calling
// thread fills them and publishes them; the workers claim them.
struct TaskList {
  std::vector<LoopTask> tasks;
  alignas(64) std::atomic<int> published{0};  // entries that are filled
  alignas(64) std::atomic<int> next{0};       // the next to be handed out
};

// The loops on `threads` worker threads. The calling thread draws the racks in loop order, ahead
// of the loop being decided, and takes the decisions in loop order as the analyses come in; the
// workers analyse on their own copies of the state, all made from one state whose board was made
// ready once. Work is handed out and results are handed back through atomics, so that even
// analyses of a few microseconds keep every thread busy. At the end the state gets the rack that
// the one-by-one algorithm analysed last, is analysed once more so that it holds what that
// analysis leaves, and the generator is put back to where the last loop reached left it.
class ParallelLoops {
 public:
  ParallelLoops(GameState& state, const Settings& settings, int turn, DrawThreadPool& pool, LoopSearch search)
      : state_(state), settings_(settings), turn_(turn), pool_(pool), search_(search),
        loops_(settings.optimisationLoops),
        window_(std::min(loops_, pool.Size() * RacksAheadPerThread)),
        base_(WorkingCopy(state)),
        prepared_(base_),
        // The replay only asks whether the turn holds a full rack; every analysis loads its own.
        quick_(LoopAnalyser(prepared_, settings, turn).Prepare(std::string(RackSize, settings.blankSymbol))),
        // The bag every analysis of the loops leaves: the replay's, which depends on the laid
        // words only.
        replayBag_(prepared_.bag),
        replayBagText_(BagText(replayBag_, settings.blankSymbol)),
        slots_(std::make_unique<LoopSlot[]>(static_cast<std::size_t>(window_))),
        doneMarks_(static_cast<std::size_t>(window_)) {
    for (std::atomic<int>& mark : doneMarks_) mark.store(-1, std::memory_order_relaxed);
    // Runs only where the quick analysis works: on a turn that the replay reaches. A first turn's
    // racks in the loops are analysed whole: their analyses are short, and a first letter can
    // hold a third of a rack's words, so that runs would save little time and cost more work.
    // The bounded search of a rack is short and not spread.
    for (int blanks = 0; blanks <= 2; ++blanks) {
      generationRuns_[static_cast<std::size_t>(blanks)] =
          quick_ && turn_ != 0 && search_ == LoopSearch::EveryMove ? SplitGeneration(prepared_, false, std::min(pool.Size(), RunsForBlanks[blanks]))
                               : std::vector<int>{0, WholeGeneration};
    }
    std::size_t mostRuns = 1;
    for (std::size_t blanks = 0; blanks < 3; ++blanks) mostRuns = std::max(mostRuns, generationRuns_[blanks].size() - 1);
    taskLists_[LongTasks].tasks.resize(static_cast<std::size_t>(loops_) * mostRuns);
    taskLists_[ShortTasks].tasks.resize(static_cast<std::size_t>(loops_));
  }

  ~ParallelLoops() { JoinWorkers(); }

  RackChoice Run(const ChooseRackOptions& options) {
    StartWorkers();
    RackChoice choice;
    RackKeeper keeper(settings_);
    std::optional<GameState> deciderCopy;
    std::optional<LoopAnalyser> deciderAnalyser;
    RandomGenerator randomAfterDecided = state_.random;
    while (choice.loopsDone < loops_) {
      // Drawn half a window at a time and handed out in pieces as they are drawn.
      if (drawnCount_ - choice.loopsDone <= window_ / 2) DrawAhead(choice.loopsDone, keeper.Best());
      if (choice.loopsDone == drawnCount_) {
        choice.bagExhausted = true;
        break;
      }
      LoopSlot& slot = AwaitSlot(choice.loopsDone);
      const RackAnalysis drawn = slot.runs == 0 ? Decided(TilesKey(slot.rack)) : slot.outcome.drawn;
      // Only racks of seven tiles are remembered: their key tells their tiles exactly.
      const bool remember = quick_ && slot.rack.size() == RackSize;
      if (remember && slot.runs != 0) Decide(TilesKey(slot.rack), drawn);
      const bool zevenzetStop = keeper.Take(slot.rack, drawn, replayBag_, [&](const std::string& changed) {
        const std::uint64_t tiles = TilesKey(changed);
        if (remember && decidedIndex_.Find(tiles) >= 0 && !Decided(tiles).bounded) return Decided(tiles);
        RackAnalysis analysis;
        if (slot.outcome.changed && slot.outcome.changedRack == changed) {
          analysis = *slot.outcome.changed;
        } else {
          if (!deciderCopy) {
            deciderCopy.emplace(quick_ ? prepared_ : base_);
            deciderAnalyser.emplace(*deciderCopy, settings_, turn_, quick_, search_);
          }
          analysis = deciderAnalyser->Analyse(changed);
        }
        if (remember) Decide(tiles, analysis);
        return analysis;
      });
      decidedBest_.store(keeper.Best(), std::memory_order_relaxed);
      randomAfterDecided = slot.randomAfter;
      ++choice.loopsDone;
      ReportProgress(state_, turn_, choice.loopsDone, loops_);
      if (zevenzetStop) break;
      if (options.honourStopRequests && choice.loopsDone < loops_ && StopRequested(state_)) {
        choice.stopped = true;
        break;
      }
    }
    StopWorkers();
    // Racks drawn ahead but never reached: as if never drawn. (An empty draw uses no numbers.)
    if (choice.loopsDone < drawnCount_) state_.random = randomAfterDecided;
    keeper.Fill(choice);
    if (choice.loopsDone > 0) {
      if (options.callerAnalysesAgain && !choice.rack.empty()) {
        state_.turns[turn_].rack = keeper.LastAnalysed();
      } else {
        AnalyseLast(keeper.LastAnalysed());
      }
    }
    return choice;
  }

 private:
  // Runs a rack's generation is spread over, by its blanks (0, 1, 2 or more). Every run makes the
  // rack's left parts again, so a rack is cut no further than it must be to end with the racks
  // around it; racks with blanks are handed out first.
  static constexpr int RunsForBlanks[3] = {1, 2, 8};

  LoopSlot& SlotOf(int loop) { return slots_[static_cast<std::size_t>(loop % window_)]; }

  // A seven-tile rack's tiles in any order as one number: its characters sorted, a byte each.
  static std::uint64_t TilesKey(const std::string& rack) {
    std::array<unsigned char, RackSize> tiles{};
    std::copy_n(rack.begin(), std::min(rack.size(), tiles.size()), tiles.begin());
    std::sort(tiles.begin(), tiles.end());
    std::uint64_t key = 0;
    for (unsigned char tile : tiles) key = key << 8 | tile;
    return key;
  }

  const RackAnalysis& Decided(std::uint64_t tiles) const {
    return decided_[static_cast<std::size_t>(decidedIndex_.Find(tiles))];
  }

  // A bounded analysis gives way to a whole one of the same tiles.
  void Decide(std::uint64_t tiles, const RackAnalysis& analysis) {
    if (decidedIndex_.Insert(tiles, static_cast<int>(decided_.size()))) {
      decided_.push_back(analysis);
    } else if (!analysis.bounded) {
      decided_[static_cast<std::size_t>(decidedIndex_.Find(tiles))] = analysis;
    }
  }

  std::atomic<int>& DoneMark(int loop) { return doneMarks_[static_cast<std::size_t>(loop % window_)]; }

  static std::size_t BlanksOf(const std::string& rack, char blankSymbol) {
    return static_cast<std::size_t>(std::min<std::ptrdiff_t>(std::count(rack.begin(), rack.end(), blankSymbol), 2));
  }

  // The bounds of the runs a rack's moves are spread over (a single run: not spread).
  const std::vector<int>& RunsOf(const std::string& rack) const {
    return generationRuns_[BlanksOf(rack, settings_.blankSymbol)];
  }

  void StartWorkers() {
    pool_.Start([this] { Work(); });
    workersRunning_ = true;
  }

  void StopWorkers() {
    JoinWorkers();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  void JoinWorkers() {
    if (!workersRunning_) return;
    {
      std::lock_guard lock(mutex_);
      finished_.store(true);
    }
    workReady_.notify_all();
    pool_.Wait();
    workersRunning_ = false;
  }

  // Draws racks in loop order until `window_` racks beyond the loop being decided are out. A rack
  // with the tiles of one drawn before gets no analysis of its own: the analysis of a rack
  // depends on its tiles alone, and the earlier loop is decided first.
  void DrawAhead(int decided, int bestSoFar) {
    while (!exhausted_ && drawnCount_ < loops_ && drawnCount_ < decided + window_) {
      // The first draw sees the bag as the caller left it, every later one the replayed bag.
      std::string rack = drawnCount_ == 0 ? DrawRack(state_.bag, settings_, state_.random)
                                          : DrawRackFromBagText(replayBagText_, settings_, state_.random);
      if (rack.empty()) {
        exhausted_ = true;
        break;
      }
      LoopSlot& slot = SlotOf(drawnCount_);
      const bool repeated = quick_ && rack.size() == RackSize && !drawnTiles_.Insert(TilesKey(rack), drawnCount_);
      const int runs = repeated ? 0 : static_cast<int>(RunsOf(rack).size()) - 1;
      slot.runs = runs;
      // Only a rack spread in runs hands its moves over this way.
      slot.entrants.resize(runs > 1 ? static_cast<std::size_t>(runs) : 0);
      for (std::vector<TopMoveSlot>& entrants : slot.entrants) entrants.clear();
      slot.runZevenzet.assign(runs > 1 ? static_cast<std::size_t>(runs) : 0, 0);
      slot.runsDone.store(0, std::memory_order_relaxed);
      slot.outcome = LoopOutcome{};
      slot.rack = std::move(rack);
      slot.randomAfter = state_.random;
      slot.speculateAbove = bestSoFar;
      if (repeated) DoneMark(drawnCount_).store(drawnCount_);
      for (int run = 0; run < runs; ++run) {
        batch_.push_back(LoopTask{drawnCount_, run, runs, static_cast<int>(BlanksOf(slot.rack, settings_.blankSymbol))});
      }
      ++drawnCount_;
      if (batch_.size() >= PublishedTogether) Publish();
    }
    if (!batch_.empty()) Publish();
  }

  // Hands the batch drawn so far to the workers: racks with blanks to the list of long tasks,
  // those with more blanks first, the others to the list of short ones, each in loop order.
  void Publish() {
    std::stable_sort(batch_.begin(), batch_.end(),
                     [](const LoopTask& a, const LoopTask& b) { return a.blanks > b.blanks; });
    const auto firstShort = std::find_if(batch_.begin(), batch_.end(), [](const LoopTask& t) { return t.blanks == 0; });
    Append(taskLists_[LongTasks], batch_.begin(), firstShort);
    Append(taskLists_[ShortTasks], firstShort, batch_.end());
    batch_.clear();
    if (waitingWorkers_.load() > 0) {
      { std::lock_guard lock(mutex_); }
      workReady_.notify_all();
    }
  }

  static void Append(TaskList& list, std::vector<LoopTask>::const_iterator first,
                     std::vector<LoopTask>::const_iterator end) {
    if (first == end) return;
    const int published = list.published.load();
    std::copy(first, end, list.tasks.begin() + published);
    list.published.store(published + static_cast<int>(end - first));
  }

  // An analysis often takes less time than waking a sleeping thread: the deciding thread looks
  // for the result a little while before it sleeps until it comes.
  LoopSlot& AwaitSlot(int loop) {
    std::atomic<int>& mark = DoneMark(loop);
    if (!SpinFor(AwaitSpin, [&] { return mark.load() == loop; })) {
      std::unique_lock lock(mutex_);
      awaited_.store(loop);
      resultReady_.wait(lock, [&] { return mark.load() == loop || failure_; });
      awaited_.store(-1);
      if (failure_) {
        lock.unlock();
        StopWorkers();  // rethrows
      }
    }
    return SlotOf(loop);
  }

  // One worker: analyses the published racks in loop order on its own copy of the state until the
  // loops are finished. Never throws: a failure is handed to the calling thread.
  void Work() {
    try {
      GameState copy = quick_ ? prepared_ : base_;
      LoopAnalyser analyser(copy, settings_, turn_, quick_, search_);
      LoopTask task;
      while (TakeTask(task)) {
        if (task.runs == 1) {
          LoopSlot& slot = SlotOf(task.loop);
          slot.outcome = Analyse(copy, analyser, slot.rack, BarOf(slot));
          Finish(task.loop);
        } else {
          AnalyseRun(copy, analyser, task);
        }
      }
    } catch (...) {
      Fail(std::current_exception());
    }
  }

  void Fail(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = failure;
      finished_.store(true);
    }
    workReady_.notify_all();
    resultReady_.notify_one();
  }

  // Claims the next piece of work, a long one while there is one, waiting while none is; false
  // when the loops are finished.
  bool TakeTask(LoopTask& task) {
    for (;;) {
      if (finished_.load()) return false;
      if (TakeFrom(taskLists_[LongTasks], task) || TakeFrom(taskLists_[ShortTasks], task)) return true;
      WaitForWork();
    }
  }

  // The next task of a list in the order published, if one is left: one compare-and-swap of the
  // next task's index.
  static bool TakeFrom(TaskList& list, LoopTask& task) {
    int next = list.next.load();
    while (next < list.published.load()) {
      if (list.next.compare_exchange_weak(next, next + 1)) {
        task = list.tasks[static_cast<std::size_t>(next)];
        return true;
      }
    }
    return false;
  }

  bool WorkLeft() const {
    return std::any_of(taskLists_.begin(), taskLists_.end(),
                       [](const TaskList& list) { return list.next.load() < list.published.load(); });
  }

  void WaitForWork() {
    if (SpinFor(WorkSpin, [&] { return finished_.load() || WorkLeft(); })) return;
    std::unique_lock lock(mutex_);
    waitingWorkers_.fetch_add(1);
    workReady_.wait(lock, [&] { return finished_.load() || WorkLeft(); });
    waitingWorkers_.fetch_sub(1);
  }

  // Marks a loop's outcome written; wakes the deciding thread when it sleeps for this loop.
  void Finish(int loop) {
    DoneMark(loop).store(loop);
    if (awaited_.load() == loop) {
      { std::lock_guard lock(mutex_); }
      resultReady_.notify_one();
    }
  }

  // One run of a rack's generation; the worker that finishes its last run puts the runs together.
  void AnalyseRun(const GameState& copy, LoopAnalyser& analyser, const LoopTask& task) {
    LoopSlot& slot = SlotOf(task.loop);
    const std::vector<int>& bounds = RunsOf(slot.rack);
    const auto run = static_cast<std::size_t>(task.run);
    slot.runZevenzet[run] = analyser.AnalyseRun(slot.rack, bounds[run], bounds[run + 1], slot.entrants[run]) ? 1 : 0;
    if (slot.runsDone.fetch_add(1) + 1 < task.runs) return;
    const bool zevenzet = std::any_of(slot.runZevenzet.begin(), slot.runZevenzet.end(), [](char z) { return z != 0; });
    slot.outcome = LoopOutcome{};
    slot.outcome.drawn = analyser.FromRuns(slot.rack, slot.entrants, zevenzet);
    Speculate(copy, analyser, slot.rack, slot.speculateAbove, slot.outcome);
    Finish(task.loop);
  }

  // The analysis of a drawn rack and, when it beats the best score decided at its draw (and so may
  // well be kept), of its rack with blanks changed, so that the decisions in loop order seldom
  // have to analyse anything themselves. With the search of every move, which racks get the second
  // analysis depends only on the loop order; with the bounded search the bar may be higher than
  // at the draw (BarOf), which changes the work done but never the results.
  LoopOutcome Analyse(const GameState& copy, LoopAnalyser& analyser, const std::string& rack, int speculateAbove) {
    LoopOutcome outcome;
    outcome.drawn = analyser.AnalyseAbove(rack, speculateAbove);
    Speculate(copy, analyser, rack, speculateAbove, outcome);
    return outcome;
  }

  void Speculate(const GameState& copy, LoopAnalyser& analyser, const std::string& rack, int speculateAbove,
                 LoopOutcome& outcome) {
    if (settings_.limitBlanks && outcome.drawn.hasMove && outcome.drawn.score > speculateAbove) {
      std::string changed = rack;
      if (ChangeRackBlanks(changed, outcome.drawn.best.word, copy.bag, settings_.blankSymbol)) {
        outcome.changed = analyser.Analyse(changed);
        outcome.changedRack = std::move(changed);
      }
    }
  }

  int BarOf(const LoopSlot& slot) const {
    if (search_ == LoopSearch::EveryMove) return slot.speculateAbove;
    return std::max(slot.speculateAbove, decidedBest_.load(std::memory_order_relaxed));
  }

  // What a run of the last analysis leaves.
  struct RunResult {
    std::vector<TopMoveSlot> entrants;
    SquareMoveLists squareMoves;
    bool zevenzet = false;
  };

  // The one-by-one algorithm's last full analysis of the loops, with its generation spread over
  // the workers: the square lists of the runs joined in generation order, the table refilled from
  // the runs' entrants. Only racks whose analysis takes longer than waking the workers are spread:
  // on a later turn those with a blank, on the first turn those with two.
  void AnalyseLast(const std::string& rack) {
    state_.turns[turn_].rack = rack;
    const bool quickerWhole = BlanksOf(rack, settings_.blankSymbol) < (turn_ == 0 ? 2u : 1u);
    // Nothing else runs by now: every worker takes a run.
    const std::vector<int> bounds = quick_ && !quickerWhole ? SplitGeneration(prepared_, turn_ == 0, pool_.Size())
                                                            : std::vector<int>{0, WholeGeneration};
    const int runs = static_cast<int>(bounds.size()) - 1;
    if (runs < 2 || ReplayForRacks(state_, settings_) != turn_) {
      StandardRefresh(state_, settings_);
      return;
    }
    ClearSquareMoveLists(state_);
    state_.bestMoves.clear();
    LoadRackCounts(state_, rack, settings_.blankSymbol);
    state_.currentTurn = turn_;
    state_.zevenzetFound = false;
    std::vector<RunResult> results(static_cast<std::size_t>(runs));
    RunOnWorkers(rack, bounds, results);
    std::vector<std::vector<TopMoveSlot>> entrants;
    for (RunResult& result : results) {
      for (int square = 0; square < SquareCount; ++square) {
        std::vector<Move>& into = state_.squareMoves[static_cast<std::size_t>(square)];
        std::vector<Move>& run = result.squareMoves[static_cast<std::size_t>(square)];
        // A square's moves come from its row's run and its column's run: mostly one of them.
        if (into.empty()) {
          into.swap(run);
        } else {
          into.insert(into.end(), std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
        }
      }
      state_.zevenzetFound = state_.zevenzetFound || result.zevenzet;
      entrants.push_back(std::move(result.entrants));
    }
    RankRuns(state_, entrants, state_.bestMoves);
  }

  void RunOnWorkers(const std::string& rack, const std::vector<int>& bounds, std::vector<RunResult>& results) {
    std::atomic<int> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    pool_.Start([&] {
      try {
        std::optional<GameState> copy;
        for (int run = next++; run < static_cast<int>(results.size()); run = next++) {
          if (!copy) {
            copy.emplace(prepared_);
            LoadRackCounts(*copy, rack, settings_.blankSymbol);
          }
          RunResult& result = results[static_cast<std::size_t>(run)];
          ClearSquareMoveLists(*copy);
          copy->zevenzetFound = false;
          GenerateRun(*copy, turn_ == 0, bounds[static_cast<std::size_t>(run)],
                      bounds[static_cast<std::size_t>(run) + 1], true, result.entrants);
          result.zevenzet = copy->zevenzetFound;
          result.squareMoves = std::move(copy->squareMoves);
        }
      } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    });
    pool_.Wait();
    if (failure) std::rethrow_exception(failure);
  }


  GameState& state_;
  const Settings& settings_;
  const int turn_;
  DrawThreadPool& pool_;
  const LoopSearch search_;
  const int loops_;
  const int window_;
  const GameState base_;
  // base_ replayed, its board made ready for the quick analysis of any rack when quick_.
  GameState prepared_;
  const bool quick_;
  const Bag replayBag_;
  const std::string replayBagText_;
  // The bounds of the runs of the generation in the loops, by a rack's blanks.
  std::array<std::vector<int>, 3> generationRuns_;

  // Calling thread only.
  int drawnCount_ = 0;
  bool exhausted_ = false;
  bool workersRunning_ = false;
  TilesTable drawnTiles_{static_cast<std::size_t>(loops_)};           // the tiles of every rack drawn
  // The analyses of the decided racks (drawn, and changed by limitBlanks), by their tiles.
  TilesTable decidedIndex_{2 * static_cast<std::size_t>(loops_)};
  std::vector<RackAnalysis> decided_;

  // Shared with the workers.
  std::unique_ptr<LoopSlot[]> slots_;
  std::vector<std::atomic<int>> doneMarks_;  // by slot: the last loop whose outcome is written there
  // The pieces of work in the order they are handed out.
  static constexpr std::size_t LongTasks = 0;   // runs and racks with blanks
  static constexpr std::size_t ShortTasks = 1;  // racks without
  std::array<TaskList, 2> taskLists_;
  std::vector<LoopTask> batch_;              // calling thread only: the batch being drawn
  std::atomic<int> awaited_{-1};             // the loop the calling thread sleeps for
  std::atomic<int> waitingWorkers_{0};
  std::atomic<bool> finished_{false};
  // The score to beat after the loops decided so far. A worker's bounded search asks whether a
  // rack beats the higher of this and the score at its draw: the higher the bar, the less it
  // searches; an answer "no" whose bar turns out above the score to beat at the rack's decision
  // is made whole there (RackKeeper::Take), so the results never depend on the threads' timing.
  std::atomic<int> decidedBest_{-1};
  std::mutex mutex_;                         // for the sleeps, and failure_
  std::condition_variable workReady_;
  std::condition_variable resultReady_;
  std::exception_ptr failure_;
};

}  // namespace

bool ChangeRackBlanks(std::string& rack, const std::string& bestWord, const Bag& bag, char blankSymbol) {
  Bag left = bag;
  for (char c : rack) {
    if (c != blankSymbol && IsUpperLetter(c)) --left[LetterCode(c)];
  }
  bool changed = false;
  std::size_t position = 0;
  for (char& tile : rack) {
    if (tile != blankSymbol) continue;
    while (position < bestWord.size()) {
      const char c = bestWord[position++];
      if (IsLowerLetter(c) && left[LetterCode(c)] > 0) {
        tile = TileCharacter(LetterCode(c));
        --left[LetterCode(c)];
        changed = true;
        break;
      }
    }
  }
  return changed;
}

int DrawThreadCount(const Settings& settings) {
  const int requested = settings.threadCount > 0 ? settings.threadCount
                                                 : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(requested, 1, MaxDrawThreads);
}

DrawThreadPool::DrawThreadPool(int threads) {
  for (int i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { Serve(); });
    } catch (...) {
      break;  // the system refuses more threads: work with those that did start
    }
  }
}

DrawThreadPool::~DrawThreadPool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  taskReady_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DrawThreadPool::Start(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
    ++generation_;
    running_ = Size();
  }
  taskReady_.notify_all();
}

void DrawThreadPool::Wait() {
  SpinFor(PoolDoneSpin, [&] { return running_.load() == 0; });
  std::unique_lock lock(mutex_);
  taskDone_.wait(lock, [&] { return running_ == 0; });
}

void DrawThreadPool::Serve() {
  std::uint64_t served = 0;
  for (;;) {
    SpinFor(NextTaskSpin, [&] { return quit_.load() || generation_.load() != served; });
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      taskReady_.wait(lock, [&] { return quit_ || generation_ != served; });
      if (quit_) return;
      served = generation_;
      task = task_;
    }
    task();
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    taskDone_.notify_all();
  }
}

RackChoice ChooseRack(GameState& state, const Settings& settings, int turn, const ChooseRackOptions& options) {
  if (turn < 0 || turn >= state.turnCount || turn >= MaxTurns) return {};
  if (options.threads && options.threads->Size() > 1 && settings.optimisationLoops > 1) {
    return ParallelLoops(state, settings, turn, *options.threads, options.loopSearch).Run(options);
  }
  const int threads = std::min(DrawThreadCount(settings), settings.optimisationLoops);
  if (!options.threads && threads > 1) {
    DrawThreadPool pool(threads);
    if (pool.Size() > 1) return ParallelLoops(state, settings, turn, pool, options.loopSearch).Run(options);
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

  if (choice.loopsDone == 0 && choice.bagExhausted) return;  // nothing could be drawn: the turn stays
  const std::string shown = SortRackForDisplay(choice.rack, settings);
  state.turns[turn].rack = shown;
  state.currentRackText = shown;
  if (state.callbacks.selectTurnListRow) state.callbacks.selectTurnListRow(turn);
}

}  // namespace rasterbok
