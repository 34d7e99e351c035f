#include "engine/parallel_draw.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/rack_loops.h"
#include "engine/spin_wait.h"

namespace rasterbok {
namespace {

// Racks drawn ahead of the one being decided, per thread. The calling thread decides the loops
// one at a time and often has to wait for the next result; far enough ahead, the workers never
// wait for it, even when an analysis takes less time than a thread takes to wake up. Work done
// beyond a seven-tile stop is thrown away, but it ran on cores that would otherwise be idle.
constexpr int RacksAheadPerThread = 32;
// Pieces of work handed to the workers at a time while racks are drawn: the workers need not
// wait for a whole window to be drawn, and those that look for work find it without waking.
constexpr std::size_t PublishedTogether = 16;
// Waking a sleeping thread takes longer than many analyses, so a thread that waits looks for what
// it waits for a while before it sleeps: the deciding thread for a result, a worker for work.
constexpr std::chrono::microseconds AwaitSpin{200};
constexpr std::chrono::microseconds WorkSpin{200};

// How the work is handed out and the results handed back.
//
// One deciding thread (the caller of ChooseRack) and the pool's workers. The decider draws the
// racks in loop order into a window of LoopSlots (loop L in slot L % window) and decides the loops
// in loop order; the workers analyse.
//
// - A slot is written by the decider alone while it draws the loop into it (rack, generator after
//   the draw, runs, the cleared run fields and outcome), and by nobody else until the loop's tasks
//   are published. The decider writes a slot again only for loop L + window, which it draws only
//   once loop L is decided, that is after it saw loop L's done mark.
// - Tasks: the decider copies a batch of LoopTasks into a TaskList beyond `published` and then
//   stores `published`; that store publishes the tasks and the slots they name. A worker claims
//   a task by a compare-and-swap of `next` below the `published` it loaded.
// - A worker with a whole rack writes the slot's outcome. A worker with one run writes only that
//   run's entrants and runZevenzet entry, then counts it in runsDone; the fetch_add that counts
//   the last run makes the other runs' writes visible to its worker, which alone puts the runs
//   together into the outcome.
// - The worker that wrote the outcome stores the loop's number into the slot's done mark; that
//   store publishes the outcome, and after it no worker touches the slot. The decider reads the
//   outcome only after it loaded that number. A rack with the tiles of an earlier loop gets no
//   task: the decider marks it done itself.
// - Sleeps: a waiting thread spins a while, then sleeps on a condition variable under mutex_.
//   The sleeper announces itself (awaited_, waitingWorkers_) under the mutex and checks its
//   predicate there before it sleeps; the waker stores what it publishes, then reads the
//   announcement, and when someone sleeps it takes and releases the mutex before it notifies.
//   Taking the mutex is what keeps the wake-up from being lost: without it the notify could fall
//   between the sleeper's check (nothing yet) and its sleep. Holding the mutex, the waker knows
//   that the sleeper either has not checked yet (and will see the result) or is asleep in wait
//   (and gets the notify). The sequentially consistent atomics make sure that of "the waker stored
//   the result, then read no announcement" and "the sleeper announced, then saw no result" at most
//   one happens.
// - A failure on a worker is stored in failure_ under the mutex with finished_; every sleeper is
//   woken, the workers stop taking tasks, and the decider rethrows it after the pool's Wait.
// - decidedBest_, the score to beat after the loops decided so far, is stored by the decider after
//   each decision and read by the workers (relaxed, a hint only) as the bar of their bounded
//   searches; no result depends on which value a worker saw (see BarOf).

// The copy of the state the workers' copies are made from: CopyWithoutCallbacks, and without
// the move lists, which every analysis rebuilds: they are set aside while the copy is made, so
// that they are not copied for nothing, and put back.
GameState WorkingCopy(GameState& state) {
  SquareMoveLists squareMoves = std::move(state.squareMoves);
  BestMoveList bestMoves = std::move(state.bestMoves);
  struct PutBack {
    GameState& state;
    SquareMoveLists& squareMoves;
    BestMoveList& bestMoves;
    ~PutBack() {
      state.squareMoves = std::move(squareMoves);
      state.bestMoves = std::move(bestMoves);
    }
  } putBack{state, squareMoves, bestMoves};
  return CopyWithoutCallbacks(state);
}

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
  ParallelLoops(GameState& state, const Settings& settings, int turn, DrawThreadPool& pool, int workers,
                LoopSearch search, const LoopsSoFar& soFar)
      : state_(state), settings_(settings), turn_(turn), pool_(pool), search_(search),
        workers_(std::clamp(workers, 1, pool.Size())),
        loops_(settings.optimisationLoops),
        window_(std::max(1, std::min(loops_ - soFar.choice.loopsDone, workers_ * RacksAheadPerThread))),
        base_(WorkingCopy(state)),
        prepared_(base_),
        // The replay only asks whether the turn holds a full rack; every analysis loads its own.
        quick_(LoopAnalyser(prepared_, settings, turn).Prepare(std::string(RackSize, settings.blankSymbol))),
        // The bag every analysis of the loops leaves: the replay's, which depends on the laid
        // words only.
        replayBag_(prepared_.bag),
        replayBagText_(BagText(replayBag_, settings.blankSymbol)),
        soFar_(soFar),
        drawnCount_(soFar.choice.loopsDone),
        slots_(std::make_unique<LoopSlot[]>(static_cast<std::size_t>(window_))),
        doneMarks_(static_cast<std::size_t>(window_)) {
    for (std::atomic<int>& mark : doneMarks_) mark.store(-1, std::memory_order_relaxed);
    drawnTiles_.reserve(static_cast<std::size_t>(loops_));
    decided_.reserve(2 * static_cast<std::size_t>(loops_));
    // Runs only where the quick analysis works: on a turn that the replay reaches. A first turn's
    // racks in the loops are analysed whole: their analyses are short, and a first letter can
    // hold a third of a rack's words, so that runs would save little time and cost more work.
    // The bounded search of a rack is short and not spread.
    const bool spread = quick_ && turn_ != 0 && search_ == LoopSearch::EveryMove;
    for (int blanks = 0; blanks <= 2; ++blanks) {
      generationRuns_[static_cast<std::size_t>(blanks)] =
          spread ? SplitGeneration(prepared_, false, std::min(workers_, RunsForBlanks[blanks]))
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
    RackChoice choice = soFar_.choice;
    RackKeeper keeper = soFar_.keeper;
    decidedBest_.store(keeper.Best(), std::memory_order_relaxed);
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
        if (remember && decided_.contains(tiles) && !Decided(tiles).bounded) return Decided(tiles);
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
      if (EndOfLoop(state_, turn_, loops_, zevenzetStop, options, choice)) break;
    }
    StopWorkers();
    // Racks drawn ahead but never reached: as if never drawn. (An empty draw uses no numbers.)
    if (choice.loopsDone < drawnCount_) state_.random = randomAfterDecided;
    EndOfLoops(state_, turn_, keeper, options, choice, [&](const std::string& last) { AnalyseLast(last); });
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
    return decided_.find(tiles)->second;
  }

  // A bounded analysis gives way to a whole one of the same tiles.
  void Decide(std::uint64_t tiles, const RackAnalysis& analysis) {
    const auto [known, added] = decided_.try_emplace(tiles, analysis);
    if (!added && !analysis.bounded) known->second = analysis;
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
      // The first draw sees the bag as the caller left it, every later one the replayed bag (that
    // the one-by-one loops left in the state's).
      std::string rack = drawnCount_ == 0 ? DrawRack(state_.bag, settings_, state_.random)
                                          : DrawRackFromBagText(replayBagText_, settings_, state_.random);
      if (rack.empty()) {
        exhausted_ = true;
        break;
      }
      LoopSlot& slot = SlotOf(drawnCount_);
      const bool repeated = quick_ && rack.size() == RackSize && !drawnTiles_.insert(TilesKey(rack)).second;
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
    // The pool may have more threads than this draw is worth.
    if (workersStarted_.fetch_add(1) >= workers_) return;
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
    const std::vector<int> bounds = quick_ && !quickerWhole ? SplitGeneration(prepared_, turn_ == 0, workers_)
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
    std::vector<RunResult> results(static_cast<std::size_t>(runs));
    RunOnWorkers(rack, bounds, results);
    std::vector<std::vector<TopMoveSlot>> entrants;
    bool zevenzet = false;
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
      zevenzet = zevenzet || result.zevenzet;
      entrants.push_back(std::move(result.entrants));
    }
    // What AnalyseTurns leaves after its generation.
    state_.zevenzetFound = zevenzet;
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
          result.zevenzet = GenerateRun(*copy,
                                        RunOptions{.firstTurn = turn_ == 0,
                                                   .first = bounds[static_cast<std::size_t>(run)],
                                                   .end = bounds[static_cast<std::size_t>(run) + 1],
                                                   .fileSquares = true},
                                        result.entrants);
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
  const int workers_;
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
  const LoopsSoFar soFar_;
  int drawnCount_ = 0;
  bool exhausted_ = false;
  bool workersRunning_ = false;
  std::unordered_set<std::uint64_t> drawnTiles_;  // the tiles of every rack drawn
  // The analyses of the decided racks (drawn, and changed by limitBlanks), by their tiles.
  std::unordered_map<std::uint64_t, RackAnalysis> decided_;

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
  std::atomic<int> workersStarted_{0};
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

RackChoice ChooseRackOnThreads(GameState& state, const Settings& settings, int turn, DrawThreadPool& pool, int workers,
                               const ChooseRackOptions& options, const LoopsSoFar& soFar) {
  return ParallelLoops(state, settings, turn, pool, workers, options.loopSearch, soFar).Run(options);
}

}  // namespace rasterbok
