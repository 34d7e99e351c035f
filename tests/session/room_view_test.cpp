// What the room display is handed: the laid move's lines and the top of its turn, worked out
// without a window.
#include "session/room_view.h"

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "tests/session/five_turn_game.h"

namespace rasterbok {
namespace {

TEST(RoomView, LaidMoveLinesShowTheTopOnlyWhenMissed) {
  Turn turn;
  turn.word = "KAAS";
  turn.row = 8;
  turn.column = 8;
  turn.score = 14;
  EXPECT_EQ(LaidMoveLines(turn, 14), (std::vector<std::string>{"KAAS H8h 14"}));
  EXPECT_EQ(LaidMoveLines(turn, 20), (std::vector<std::string>{"KAAS H8h 14", "Top: 20"}));
  turn.horizontal = false;
  EXPECT_EQ(LaidMoveLines(turn, -1).size(), 1u);
}

// The room display's top: never analysed while painting, analysed once per position otherwise,
// and the evening's judged top first once it has players.
TEST(RoomView, TheTopComesFromTheEveningElseFromOneAnalysisPerPosition) {
  GameState game;
  const Settings settings;
  LoadFiveTurnGame(game, settings);
  Evening evening;
  LaidTurnTops tops;
  const int analysed = AnalyseTurnTop(game, settings, 2).top;
  EXPECT_EQ(tops.Of(game, settings, evening, 2, false), (LaidTurnTop{2, -1}));
  EXPECT_EQ(tops.Of(game, settings, evening, 2, true), (LaidTurnTop{2, analysed}));
  EXPECT_EQ(tops.Of(game, settings, evening, 2, false), (LaidTurnTop{2, analysed}));
  EXPECT_EQ(tops.Of(game, settings, evening, -1, true), LaidTurnTop{});

  game.turns[1].word.clear();  // another game: what was known is not its top
  StandardRefresh(game, settings);
  EXPECT_EQ(tops.Of(game, settings, evening, 2, false), (LaidTurnTop{2, -1}));

  EXPECT_EQ(JudgedTop(evening, 2), std::nullopt);
  evening.ReplacePlayers({{"Anna", {"RONDT 8D"}}});
  evening.Follow(game, settings);
  ASSERT_EQ(JudgedTop(evening, 2), evening.Results().tops[2].top);
  EXPECT_EQ(tops.Of(game, settings, evening, 2, false), (LaidTurnTop{2, evening.Results().tops[2].top}));
  EXPECT_EQ(JudgedTop(evening, 40), std::nullopt);
}

TEST(RoomView, ContentFollowsTheTurnInProgressAndTheClock) {
  GameState game;
  const Settings settings;
  LoadFiveTurnGame(game, settings);
  RoomContent content = RoomContentOf(game, RoomClock{});
  EXPECT_EQ(content.lastLaidTurn, 4);
  EXPECT_EQ(content.turnNumber, 5);
  EXPECT_TRUE(content.showLaidMove);
  EXPECT_EQ(content.clockSeconds, std::nullopt);
  content = RoomContentOf(game, RoomClock{true, -4, false});
  EXPECT_EQ(content.clockSeconds, std::optional<int>(0));
  EXPECT_FALSE(content.showLaidMove);
}

// Once the time is over the room sees 0, with "STOP" only when the clock was stopped early, and
// next to the laid move; nothing when no clock ended.
TEST(RoomView, AnEndedClockShowsZeroStoppedOrRunOut) {
  GameState game;
  const Settings settings;
  LoadFiveTurnGame(game, settings);
  struct Case {
    RoomClock clock;
    std::optional<int> seconds;
    bool stopped;
  };
  for (const auto& [clock, seconds, stopped] : {Case{{false, 40, false, true}, 0, true},
                                                Case{{false, 0, true, false}, 0, false},
                                                Case{{true, 40, false, false}, 40, false},
                                                Case{{false, 0, false, false}, std::nullopt, false}}) {
    const RoomContent content = RoomContentOf(game, clock);
    EXPECT_EQ(content.clockSeconds, seconds);
    EXPECT_EQ(content.clockStopped, stopped);
    EXPECT_EQ(content.showLaidMove, !clock.running);
  }
}

}  // namespace
}  // namespace rasterbok
