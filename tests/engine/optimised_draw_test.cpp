#include "engine/optimised_draw.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/drawing.h"
#include "engine/generator.h"
#include "engine/thread_count.h"
#include "tests/support/played_games.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

// A first turn whose racks score what the test wants: the bag holds exactly `tiles` and only
// `words` are words. First-turn words of up to four letters lie on H8 (double word) and on no
// letter premium, so a word scores twice its letter values.
GameState EngineeredGame(const std::vector<std::string>& words, const std::string& tiles,
                         const std::vector<std::pair<char, int>>& values, const Settings& settings) {
  GameState state;
  InitGameState(state, MakeWordList(words));
  state.letterTable = LetterTable{};
  for (char c : tiles) ++state.letterTable.counts[c == '*' ? 0 : LetterCode(c)];
  for (auto [letter, value] : values) state.letterTable.values[LetterCode(letter)] = value;
  StandardRefresh(state, settings);
  return state;
}

// Words KEC 42, KED 40, KE 30, AB 18 points; each rack is the bag less two tiles.
GameState ScoresGame(const Settings& settings) {
  return EngineeredGame({"kec", "ked", "ke", "ab"}, "AEBCDFGHK",
                        {{'K', 10}, {'E', 5}, {'C', 6}, {'D', 5}, {'A', 1}, {'B', 8}, {'F', 1}, {'G', 1}, {'H', 1}},
                        settings);
}

// KEC 142 without a seven-tile move; ABCDEFG a seven-tile move of 120; AB 18.
GameState ZevenzetGame(const Settings& settings) {
  return EngineeredGame({"kec", "ab", "abcdefg"}, "AEBCDFGHK",
                        {{'K', 60}, {'E', 5}, {'C', 6}, {'D', 5}, {'A', 1}, {'B', 8}, {'F', 1}, {'G', 1}, {'H', 1}},
                        settings);
}

// The racks a seed deals from a state's bag, and the generator after them.
std::vector<std::string> RacksOf(const GameState& state, const Settings& settings, std::uint32_t seed, int count,
                                 RandomGenerator* after = nullptr) {
  RandomGenerator random;
  random.Seed(seed);
  std::vector<std::string> racks;
  for (int i = 0; i < count; ++i) racks.push_back(DrawRack(state.bag, settings, random));
  if (after) *after = random;
  return racks;
}

std::string Sorted(std::string text) {
  std::sort(text.begin(), text.end());
  return text;
}

Settings WithThreads(Settings settings, int threads) {
  settings.threadCount = threads;
  return settings;
}

TEST(ChooseRack, StrictlyHigherWinsSoATieKeepsTheEarlierRack) {
  Settings settings;
  settings.optimisationLoops = 5;
  for (int threads : {1, 4}) {
    const Settings run = WithThreads(settings, threads);
    GameState state = ScoresGame(run);
    RandomGenerator after;
    const std::vector<std::string> racks = RacksOf(state, run, 2079, 5, &after);
    std::vector<int> scores;
    state.callbacks.progress = [&](const EngineProgress& progress) {
      EXPECT_EQ(progress.turn, 0);
      EXPECT_EQ(progress.loopsTotal, 5);
      scores.push_back(progress.loopsDone);
    };
    state.random.Seed(2079);
    const RackChoice choice = ChooseRack(state, run, 0);
    EXPECT_EQ(scores, (std::vector<int>{1, 2, 3, 4, 5})) << threads;
    EXPECT_EQ(choice.rack, racks[1]) << threads;
    EXPECT_EQ(choice.loopsDone, 5);
    EXPECT_FALSE(choice.stopped || choice.bagExhausted);
    // The last analysis was of the fifth rack, which was not kept.
    EXPECT_EQ(state.turns[0].rack, racks[4]);
    ASSERT_FALSE(state.bestMoves.empty());
    EXPECT_EQ(state.bestMoves[0].score, 40);
    EXPECT_EQ(state.random.x, after.x);
  }

  // The scores of those five racks, one analysis each.
  GameState state = ScoresGame(settings);
  std::vector<int> scores;
  for (const std::string& rack : RacksOf(state, settings, 2079, 5)) {
    state.turns[0].rack = rack;
    StandardRefresh(state, settings);
    scores.push_back(state.bestMoves.empty() ? 0 : state.bestMoves[0].score);
  }
  EXPECT_EQ(scores, (std::vector<int>{30, 42, 42, 18, 40}));
}

TEST(ChooseRack, SevenTileMoveStopsTheLoopsOnlyAtAKeptRack) {
  Settings settings;
  settings.optimisationLoops = 5;
  settings.stopAtFirstZevenzet = true;
  for (int threads : {1, 3}) {
    const Settings run = WithThreads(settings, threads);
    // Seed 73: 142, then a seven-tile rack of 120 that does not beat it, then 18, 18, 18.
    GameState state = ZevenzetGame(run);
    std::vector<std::string> racks = RacksOf(state, run, 73, 5);
    state.random.Seed(73);
    RackChoice choice = ChooseRack(state, run, 0);
    EXPECT_EQ(choice.loopsDone, 5) << threads;
    EXPECT_EQ(choice.rack, racks[0]);
    EXPECT_EQ(Sorted(racks[1]), "ABCDEFG");

    // Seed 19: 18, then the seven-tile rack, kept: the loops end there (a 142 would follow).
    state = ZevenzetGame(run);
    RandomGenerator afterTwo;
    racks = RacksOf(state, run, 19, 2, &afterTwo);
    state.random.Seed(19);
    choice = ChooseRack(state, run, 0);
    EXPECT_EQ(choice.loopsDone, 2) << threads;
    EXPECT_EQ(choice.rack, racks[1]);
    EXPECT_EQ(state.turns[0].rack, racks[1]);
    EXPECT_TRUE(state.zevenzetFound);
    ASSERT_FALSE(state.bestMoves.empty());
    EXPECT_EQ(state.bestMoves[0].score, 120);
    EXPECT_EQ(state.random.x, afterTwo.x) << "racks drawn ahead must not count";
  }
}

// A bag of a blank, two E and six other tiles; KEC is the only word. Seed 5 with a blank in every
// draw deals *HCFKDG (KeC 32 points) and then *KEGCFE (KEC 42).
GameState LimitBlanksGame(const Settings& settings) {
  return EngineeredGame({"kec"}, "*EEKCDFGH", {{'K', 10}, {'E', 5}, {'C', 6}, {'D', 1}, {'F', 1}, {'G', 1}, {'H', 1}},
                        settings);
}

TEST(ChooseRack, LimitBlanksChangesTheKeptRackWhoseNewScoreIsTheOneToBeat) {
  Settings settings;
  settings.blankInEveryDraw = true;
  settings.optimisationLoops = 2;
  for (int threads : {1, 2}) {
    Settings run = WithThreads(settings, threads);
    // Without the option the second rack beats the first.
    GameState state = LimitBlanksGame(run);
    state.random.Seed(5);
    EXPECT_EQ(ChooseRack(state, run, 0).rack, "*KEGCFE");

    // With it the blank becomes the E that is still in the bag, the kept rack scores 42, and the
    // second rack only ties it.
    run.limitBlanks = true;
    state = LimitBlanksGame(run);
    state.random.Seed(5);
    EXPECT_EQ(ChooseRack(state, run, 0).rack, "EHCFKDG") << threads;
    EXPECT_EQ(state.turns[0].rack, "*KEGCFE");

    run.optimisationLoops = 1;
    state = LimitBlanksGame(run);
    state.random.Seed(5);
    EXPECT_EQ(ChooseRack(state, run, 0).rack, "EHCFKDG");
    EXPECT_EQ(state.turns[0].rack, "EHCFKDG");
    ASSERT_FALSE(state.bestMoves.empty());
    EXPECT_EQ(state.bestMoves[0].score, 42);
  }
}

TEST(ChangeRackBlanks, EachBlankTakesTheNextBlankLetterStillInTheBag) {
  struct Case {
    const char* rack;
    const char* word;
    const char* bagTiles;  // the tiles not on the board, the rack's own included
    char blankSymbol;
    const char* expected;
  };
  const Case cases[] = {
      {"K*CDFGH", "KeC", "*EKCDFGH", '*', "KECDFGH"},     // an E is left in the bag
      {"K*CEFGH", "KEeC", "*EKCFGH", '*', "K*CEFGH"},    // the only E is on the rack
      {"K*CDFGH", "KeC", "*KCDFGH", '*', "K*CDFGH"},     // every E is on the board
      {"*A*RSTN", "kAeRST", "**EEEARSTN", '*', "EA*RSTN"},  // no K left: the first blank becomes E
      {"+A+RSTN", "eAeRST", "++EARSTN", '+', "EA+RSTN"},     // the second E has no tile left
      {"+A+RSTN", "eAeRST", "++EEEARSTN", '+', "EAERSTN"},
      {"KACDFGH", "KAC", "KACDFGH", '*', "KACDFGH"},      // no blank at all
  };
  for (const Case& c : cases) {
    Bag bag{};
    for (const char* t = c.bagTiles; *t; ++t) ++bag[*t == c.blankSymbol ? 0 : LetterCode(*t)];
    std::string rack = c.rack;
    EXPECT_EQ(ChangeRackBlanks(rack, c.word, bag, c.blankSymbol), std::string(c.rack) != c.expected) << c.rack;
    EXPECT_EQ(rack, c.expected) << c.rack << " " << c.word;
  }
}

TEST(ChooseRack, StopRequestEndsAfterTheLoopInProgressAsIfNoLaterRackWasDrawn) {
  Settings settings;
  settings.optimisationLoops = 10;
  for (int threads : {1, 4}) {
    const Settings run = WithThreads(settings, threads);
    GameState state = ScoresGame(run);
    RandomGenerator afterThree;
    const std::vector<std::string> racks = RacksOf(state, run, 2079, 3, &afterThree);
    int reports = 0;
    state.callbacks.progress = [&](const EngineProgress&) { ++reports; };
    state.callbacks.stopRequested = [&] { return reports >= 3; };
    state.random.Seed(2079);
    const RackChoice choice = ChooseRack(state, run, 0);
    EXPECT_TRUE(choice.stopped);
    EXPECT_EQ(choice.loopsDone, 3) << threads;
    EXPECT_EQ(choice.rack, racks[1]);
    EXPECT_EQ(state.turns[0].rack, racks[2]);
    EXPECT_EQ(state.random.x, afterThree.x) << threads;
  }
}

struct DrawEvents {
  std::vector<std::string> events;
  void Attach(GameState& state) {
    state.callbacks.setWaitCursor = [this](bool on) { events.push_back(on ? "wait" : "cursor"); };
    state.callbacks.selectTurnListRow = [this](int row) { events.push_back("select " + std::to_string(row)); };
  }
};

TEST(DrawNextTurn, OneLoopStoresTheFirstRackWhenItHasAMoveAndAnEmptyRackOtherwise) {
  Settings settings;
  settings.alphabeticDraw = true;
  GameState state = ScoresGame(settings);
  DrawEvents events;
  events.Attach(state);
  state.random.Seed(2079);  // FAKGEBH: KE, 30 points
  DrawNextTurn(state, settings);
  EXPECT_EQ(state.turns[0].rack, "ABEFGHK");
  EXPECT_EQ(state.currentRackText, "ABEFGHK");
  EXPECT_EQ(events.events, (std::vector<std::string>{"wait", "cursor", "select 0"}));

  state = ScoresGame(settings);
  state.turns[0].rack = "ABC";
  state.random.Seed(6);  // EBHCDFG: no word
  DrawNextTurn(state, settings);
  EXPECT_EQ(state.turns[0].rack, "");
  EXPECT_EQ(state.currentRackText, "");
}

TEST(DrawNextTurn, ZeroLoopsClearTheRackAndDrawNothing) {
  Settings settings;
  settings.optimisationLoops = 0;
  GameState state = ScoresGame(settings);
  state.turns[0].rack = "ABC";
  state.random.Seed(42);
  DrawEvents events;
  events.Attach(state);
  DrawNextTurn(state, settings);
  EXPECT_EQ(state.turns[0].rack, "");
  EXPECT_EQ(state.random.x, 42u);
  EXPECT_EQ(events.events, (std::vector<std::string>{"wait", "cursor", "select 0"}));
  EXPECT_EQ(ChooseRack(state, settings, 0).loopsDone, 0);
}

TEST(DrawNextTurn, ABagThatCannotGiveARackLeavesTheTurnAsItWas) {
  Settings settings;
  settings.optimisationLoops = 5;
  GameState state = EngineeredGame({"ab"}, "ABCDEF", {{'A', 1}}, settings);
  state.turns[0].rack = "ABC";
  state.random.Seed(42);
  DrawEvents events;
  events.Attach(state);
  DrawNextTurn(state, settings);
  EXPECT_EQ(state.turns[0].rack, "ABC");
  EXPECT_EQ(state.currentRackText, "ABC");
  EXPECT_EQ(state.random.x, 42u);
  EXPECT_EQ(events.events, (std::vector<std::string>{"wait", "cursor"}));
  const RackChoice choice = ChooseRack(state, WithThreads(settings, 4), 0);
  EXPECT_TRUE(choice.bagExhausted);
  EXPECT_EQ(choice.loopsDone, 0);
}

TEST(DrawNextTurn, AFullGameDrawsNothing) {
  Settings settings;
  GameState state = ScoresGame(settings);
  state.turnCount = 1;
  state.turns[0] = Turn{"KEABCDF", "KE", 8, 8, -1, true};
  DrawEvents events;
  events.Attach(state);
  state.random.Seed(42);
  DrawNextTurn(state, settings);
  EXPECT_EQ(state.turns[0].rack, "KEABCDF");
  EXPECT_TRUE(events.events.empty());
  EXPECT_EQ(state.random.x, 42u);
}

TEST(DrawThreadCount, SettingOrEveryCoreButNeverMoreThanTheCores) {
  for (const int cores : {1, 2, 15, 300}) {
    Settings settings;
    settings.usableCores = cores;
    EXPECT_EQ(DrawThreadCount(settings), std::min(cores, 256)) << cores;
    for (const int asked : {1, 2, 3, 256, 1000000}) {
      settings.threadCount = asked;
      EXPECT_EQ(DrawThreadCount(settings), std::min({asked, cores, 256})) << cores << " " << asked;
    }
    EXPECT_EQ(EffectiveThreadCount(-5, cores), cores);
    EXPECT_EQ(EffectiveThreadCount(cores + 1, cores), cores);
  }
  // Cores not measured: the machine's count.
  const int machine = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(EffectiveThreadCount(0, 0), machine);
  EXPECT_EQ(EffectiveThreadCount(machine + 1, 0), machine);
}

// The default count's choice: threads only for loops left that give each several milliseconds
// and for loops far longer than what the deciding thread does for each, never more than the
// cores, and none before a loop was timed.
TEST(DrawThreadCount, WorkersOnlyWhereTheLoopsLeftAreWorthThem) {
  struct Case {
    double milliseconds;
    int done;
    int left;
    int cores;
    int workers;
  };
  for (const Case& c : {Case{10.0, 100, 900, 15, 15}, Case{10.0, 100, 100, 15, 2}, Case{2.0, 10, 9989, 15, 15},
                        Case{2.0, 10, 9989, 1, 1}, Case{2.0, 0, 9989, 15, 1}, Case{10.0, 50, 0, 15, 1},
                        Case{12.0, 1, 3, 8, 8}, Case{1.0, 100, 9899, 15, 1}, Case{0.6, 10, 9989, 15, 15},
                        Case{0.35, 5, 9994, 30, 17}}) {
    EXPECT_EQ(DrawWorkers(c.milliseconds, c.done, c.left, c.cores), c.workers)
        << c.milliseconds << " ms " << c.done << " done " << c.left << " left " << c.cores << " cores";
  }
}


// The parallel loops against the one-by-one algorithm: the same choice, the same game, the same
// move lists and the same random generator afterwards, for every combination of the options, on
// a first turn, a mid-game turn and a turn whose bag the caller left stale, with and without a
// stop request.

struct Outcome {
  RackChoice choice;
  GameState state;
  std::vector<int> progress;
  int repeatedRacks = 0;  // racks drawn with the same tiles as an earlier one (PlainChooseRack)
};

Outcome RunChooseRack(const GameState& start, const Settings& settings, int stopAfter, const ChooseRackOptions& options = {}) {
  Outcome outcome{{}, start, {}};
  GameState& state = outcome.state;
  state.callbacks.progress = [&](const EngineProgress& p) { outcome.progress.push_back(p.loopsDone); };
  state.callbacks.stopRequested = [&] { return stopAfter > 0 && static_cast<int>(outcome.progress.size()) >= stopAfter; };
  outcome.choice = ChooseRack(state, settings, AnalyseTurns(state, settings), options);
  return outcome;
}

void ExpectSame(const Outcome& a, const Outcome& b, const std::string& label) {
  EXPECT_EQ(a.choice.rack, b.choice.rack) << label;
  EXPECT_EQ(a.choice.loopsDone, b.choice.loopsDone) << label;
  EXPECT_EQ(a.choice.bagExhausted, b.choice.bagExhausted) << label;
  EXPECT_EQ(a.choice.stopped, b.choice.stopped) << label;
  EXPECT_EQ(a.progress, b.progress) << label;
  EXPECT_EQ(a.state.random.x, b.state.random.x) << label;
  EXPECT_EQ(a.state.turns, b.state.turns) << label;
  EXPECT_EQ(a.state.bag, b.state.bag) << label;
  EXPECT_EQ(a.state.bestMoves, b.state.bestMoves) << label;
  EXPECT_EQ(a.state.squareMoves, b.state.squareMoves) << label;
  EXPECT_EQ(a.state.zevenzetFound, b.state.zevenzetFound) << label;
  EXPECT_EQ(a.state.currentTurn, b.state.currentTurn) << label;
  EXPECT_EQ(a.state.currentRackText, b.state.currentRackText) << label;
  EXPECT_EQ(a.state.totalScore, b.state.totalScore) << label;
  for (int i = 0; i < SquareCount; ++i) {
    EXPECT_EQ(a.state.board[i].letter, b.state.board[i].letter) << label << " square " << i;
    EXPECT_EQ(a.state.board[i].turnLaid, b.state.board[i].turnLaid) << label << " square " << i;
  }
}

std::vector<std::pair<std::string, GameState>> Positions() {
  const Settings settings;
  GameState first;
  InitGameState(first, DutchWordList());
  StandardRefresh(first, settings);

  GameState middle = first;
  middle.random.Seed(2002);
  int laid = 0;
  middle.callbacks.moveLaid = [&] { ++laid; };
  middle.callbacks.stopRequested = [&] { return laid == 7; };
  PlayAutomaticGame(middle, settings);
  middle.callbacks = {};

  // A caller that changed the game without a new analysis: the first draw sees its bag, the later
  // ones the bag of the replay.
  GameState stale = middle;
  stale.bag = Bag{};
  for (char c : std::string("AEEKLNRST*")) ++stale.bag[c == '*' ? 0 : LetterCode(c)];
  return {{"first turn", first}, {"mid-game", middle}, {"stale bag", stale}};
}

// One of the 16 combinations of the drawing options: bit 0 limitBlanks, bit 1
// stopAtFirstZevenzet, bit 2 blankInEveryDraw, bit 3 qNeedsU.
Settings DrawOptions(int options) {
  Settings settings;
  settings.limitBlanks = options & 1;
  settings.stopAtFirstZevenzet = options & 2;
  settings.blankInEveryDraw = options & 4;
  settings.qNeedsU = options & 8;
  return settings;
}

TEST(ChooseRack, ParallelLoopsGiveTheOneByOneResult) {
  const bool sanitizer = std::getenv("RASTERBOK_SANITIZER_BUILD") != nullptr;
  const int seeds = sanitizer ? 1 : 3;
  int zevenzetStops = 0;
  for (const auto& [name, position] : Positions()) {
    for (int options = 0; options < 16; ++options) {
      Settings settings = DrawOptions(options);
      for (int s = 0; s < seeds; ++s) {
        const std::uint32_t seed = 1000u * static_cast<std::uint32_t>(options) + static_cast<std::uint32_t>(s);
        // On the first turn, whose analyses are quick, more loops than two threads draw ahead
        // (64), some stopped after racks were drawn a second time.
        const bool longRun = s == 0 && name == "first turn";
        settings.optimisationLoops = longRun ? 90 : 4 + static_cast<int>(seed % 17);
        const int stopAfter = s == 1 ? 3 : longRun && options % 4 == 1 ? 80 : 0;
        GameState start = position;
        start.random.Seed(seed);
        settings.threadCount = 1;
        const Outcome one = RunChooseRack(start, settings, stopAfter);
        settings.threadCount = 2 + s % 3 * 3;  // 2, 5, 8
        const Outcome many = RunChooseRack(start, settings, stopAfter);
        const std::string label = name + " options " + std::to_string(options) + " seed " + std::to_string(seed);
        ExpectSame(one, many, label);
        // The default count: one by one first, then on threads from where those loops left off.
        settings.threadCount = 0;
        const int after = 1 + static_cast<int>(seed % 5);
        ExpectSame(one, RunChooseRack(start, settings, stopAfter, {.threadsAfterLoops = after}),
                   label + " threads after " + std::to_string(after) + " loops");
        if (one.choice.loopsDone < settings.optimisationLoops && !one.choice.stopped) ++zevenzetStops;
      }
    }
  }
  EXPECT_GT(zevenzetStops, 0) << "no run ended at a seven-tile move";
}

// A first turn whose last rack has two blanks: its analysis, spread over the workers by first
// letters, leaves the square lists, the best moves and the seven-tile flag of the one-by-one
// algorithm's last analysis.
TEST(ChooseRack, ParallelLastAnalysisOfAFirstTurnRackWithTwoBlanks) {
  Settings settings;
  settings.optimisationLoops = 6;
  GameState start;
  InitGameState(start, DutchWordList());
  start.letterTable.counts = Bag{};
  for (char c : std::string("**AEKNRST")) ++start.letterTable.counts[c == '*' ? 0 : LetterCode(c)];
  StandardRefresh(start, settings);
  int twoBlankLastRacks = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    start.random.Seed(seed);
    settings.threadCount = 1;
    const Outcome one = RunChooseRack(start, settings, 0);
    settings.threadCount = 4;
    const Outcome many = RunChooseRack(start, settings, 0);
    ExpectSame(one, many, "seed " + std::to_string(seed));
    twoBlankLastRacks += std::count(one.state.turns[0].rack.begin(), one.state.turns[0].rack.end(), '*') == 2;
  }
  EXPECT_GT(twoBlankLastRacks, 0);
}

// A blank worth more than any letter: changing it lowers the kept score, so a rack that did not
// beat the best score when it was drawn (and whose changed rack was therefore not analysed ahead)
// can beat the lowered score when its turn comes. With two threads, whose draws run 64 racks
// ahead, these seeds reach that case: from the larger bag with racks whose tiles were not drawn
// before, from the smaller one with racks whose tiles came earlier.
TEST(ChooseRack, ParallelLoopsWhenAChangedBlankLowersTheScoreToBeat) {
  struct Case {
    std::string bag;
    int loops;
    std::vector<std::uint32_t> seeds;
  };
  for (const Case& c : {Case{"*AEEBCDFGHKABCD", 100, {13, 45, 156, 186}}, Case{"*AEEBCDFGHK", 40, {161, 329, 586}}}) {
    Settings settings;
    settings.limitBlanks = true;
    settings.optimisationLoops = c.loops;
    GameState start = EngineeredGame({"kec", "ked", "ke", "ab", "bak", "fee", "dek"}, c.bag,
                                     {{'K', 10}, {'E', 1}, {'C', 6}, {'D', 5}, {'A', 1}, {'B', 8}, {'F', 3}, {'G', 1}, {'H', 1}},
                                     settings);
    start.letterTable.values[0] = 20;
    for (std::uint32_t seed : c.seeds) {
      start.random.Seed(seed);
      settings.threadCount = 1;
      const Outcome one = RunChooseRack(start, settings, 0);
      settings.threadCount = 2;
      const Outcome two = RunChooseRack(start, settings, 0);
      ExpectSame(one, two, c.bag + " seed " + std::to_string(seed));
    }
  }
}

// A rack's moves generated in runs, put together: the full analysis's best move and seven-tile
// flag, however the generation is cut (by lines on a later turn, by first letters on the first).
void ExpectSameFromRuns(GameState& prepared, bool firstTurn, const std::string& rack, const Settings& settings,
                        const GameState& full, const std::string& label) {
  for (int parts : {2, 5, 30}) {
    const std::vector<int> bounds = SplitGeneration(prepared, firstTurn, parts);
    ASSERT_EQ(bounds.front(), 0);
    if (!firstTurn) {
      ASSERT_EQ(bounds.back(), 30);
    }
    ASSERT_LE(static_cast<int>(bounds.size()), parts + 1);
    std::vector<std::vector<TopMoveSlot>> runs(bounds.size() - 1);
    bool zevenzet = false;
    LoadRackCounts(prepared, rack, settings.blankSymbol);
    for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
      ASSERT_LT(bounds[r], bounds[r + 1]);
      const bool runZevenzet =
          GenerateRun(prepared, RunOptions{.firstTurn = firstTurn, .first = bounds[r], .end = bounds[r + 1]}, runs[r]);
      zevenzet = zevenzet || runZevenzet;
    }
    const std::optional<Move> best = BestOfRuns(prepared, runs);
    ASSERT_EQ(best.has_value(), !full.bestMoves.empty()) << label << " in " << parts;
    if (best) {
      EXPECT_EQ(*best, full.bestMoves.front()) << label << " in " << parts;
    }
    EXPECT_EQ(zevenzet, full.zevenzetFound) << label << " in " << parts;
  }
}

// The loops analyse a rack after the first without replaying the turns and without filing the
// square lists; what they read must be what a full analysis gives, move for move.
TEST(GenerateBestMoveAgain, GivesTheFullAnalysisBestMoveAndSevenTileFlag) {
  const bool sanitizer = std::getenv("RASTERBOK_SANITIZER_BUILD") != nullptr;
  const int racks = sanitizer ? 20 : 150;
  int withMove = 0;
  int zevenzets = 0;
  for (const auto& [name, position] : Positions()) {
    for (int capacity : {MaxTopMoveCapacity, 7, 1}) {
      for (bool blankInEveryDraw : {false, true}) {
        Settings settings;
        settings.blankInEveryDraw = blankInEveryDraw;
        GameState full = position;
        full.topMoveCapacity = capacity;
        const int turn = AnalyseTurns(full, settings);
        ASSERT_LT(turn, full.turnCount) << name;
        GameState again = full;
        // The first analysis of the loops, of another rack, leaves the board and its checks.
        again.turns[turn].rack = "AEIKNRS";
        StandardRefresh(again, settings);
        // A board made ready without any analysis, for racks whose lines are spread in runs.
        GameState prepared = full;
        prepared.turns[turn].rack = "AEIKNRS";
        ASSERT_EQ(ReplayForRacks(prepared, settings), turn) << name;
        for (const std::string& rack : RacksOf(full, settings, 77u + capacity, racks)) {
          const std::string label = name + " capacity " + std::to_string(capacity) + " rack " + rack;
          full.turns[turn].rack = rack;
          StandardRefresh(full, settings);
          again.turns[turn].rack = rack;
          LoadRackCounts(again, rack, settings.blankSymbol);
          const auto [best, againZevenzet] = GenerateBestMoveAgain(again, turn == 0);
          ASSERT_EQ(best.has_value(), !full.bestMoves.empty()) << label;
          if (best) {
            EXPECT_EQ(*best, full.bestMoves.front()) << label;
          }
          EXPECT_EQ(againZevenzet, full.zevenzetFound) << label;
          ExpectSameFromRuns(prepared, turn == 0, rack, settings, full, label);
          withMove += best.has_value();
          zevenzets += full.zevenzetFound;
        }
      }
    }
  }
  EXPECT_GT(withMove, 0);
  EXPECT_GT(zevenzets, 0) << "no rack had a seven-tile move";
}

// The one-by-one loops against the rules read plainly: every loop a full analysis of the drawn
// rack, a strictly higher best move keeps it, limitBlanks analyses the changed rack, a kept rack
// with a seven-tile move ends the loops.
Outcome PlainChooseRack(const GameState& start, const Settings& settings, int stopAfter) {
  Outcome outcome{{}, start, {}};
  GameState& state = outcome.state;
  const int turn = AnalyseTurns(state, settings);
  int best = -1;
  RackChoice& choice = outcome.choice;
  std::vector<std::string> seen;
  auto analyse = [&](const std::string& rack) {
    if (std::find(seen.begin(), seen.end(), Sorted(rack)) != seen.end()) ++outcome.repeatedRacks;
    seen.push_back(Sorted(rack));
    state.turns[turn].rack = rack;
    StandardRefresh(state, settings);
  };
  while (choice.loopsDone < settings.optimisationLoops) {
    const std::string drawn = DrawRack(state, settings);
    if (drawn.empty()) {
      choice.bagExhausted = true;
      break;
    }
    analyse(drawn);
    bool stop = false;
    if (!state.bestMoves.empty() && state.bestMoves.front().score > best) {
      best = state.bestMoves.front().score;
      choice.rack = drawn;
      std::string changed = drawn;
      if (settings.limitBlanks &&
          ChangeRackBlanks(changed, state.bestMoves.front().word, state.bag, settings.blankSymbol)) {
        analyse(changed);
        choice.rack = changed;
        best = state.bestMoves.empty() ? -1 : state.bestMoves.front().score;
      }
      stop = settings.stopAtFirstZevenzet && !state.bestMoves.empty() && state.zevenzetFound;
    }
    outcome.progress.push_back(++choice.loopsDone);
    if (stop) break;
    if (choice.loopsDone < settings.optimisationLoops && stopAfter > 0 && choice.loopsDone >= stopAfter) {
      choice.stopped = true;
      break;
    }
  }
  return outcome;
}

// Late in a game, with so few tiles left in the bag that racks of the same tiles come again.
GameState LateGame() { return PlayedDutchGame(31, 0); }

TEST(ChooseRack, LoopsGiveWhatFullAnalysesOfEveryRackGive) {
  const bool sanitizer = std::getenv("RASTERBOK_SANITIZER_BUILD") != nullptr;
  const int seeds = sanitizer ? 1 : 2;
  auto positions = Positions();
  positions.emplace_back("late game", LateGame());
  int repeatedRacks = 0;
  for (const auto& [name, position] : positions) {
    for (int options = 0; options < 16; ++options) {
      Settings settings = DrawOptions(options);
      for (int s = 0; s < seeds; ++s) {
        const std::uint32_t seed = 500u + 1000u * static_cast<std::uint32_t>(options) + static_cast<std::uint32_t>(s);
        settings.optimisationLoops = 3 + static_cast<int>(seed % 13);
        const int stopAfter = s == 1 ? 2 : 0;
        GameState start = position;
        start.random.Seed(seed);
        const Outcome plain = PlainChooseRack(start, settings, stopAfter);
        repeatedRacks += plain.repeatedRacks;
        for (int threads : {1, 3}) {
          settings.threadCount = threads;
          ExpectSame(plain, RunChooseRack(start, settings, stopAfter),
                     name + " options " + std::to_string(options) + " seed " + std::to_string(seed) + " threads " +
                         std::to_string(threads));
        }
      }
    }
  }
  EXPECT_GT(repeatedRacks, 0) << "no rack came twice";
}

}  // namespace
}  // namespace rasterbok
