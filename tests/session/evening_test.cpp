// The evening's model without a window: the ranking kept by the sums of the slips typed.
#include "session/evening.h"

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/ranking.h"
#include "tests/session/five_turn_game.h"

namespace rasterbok {
namespace {

// Typing a slip moves the ranking's sums by that slip alone: after every kind of edit the ranking
// is the one that counting every answer again gives.
TEST(EveningRanking, TypedSlipsRankAsACountOfEveryAnswer) {
  GameState game;
  const Settings settings;
  LoadFiveTurnGame(game, settings);
  Evening evening;
  evening.ReplacePlayers({{"Anna", {"RONDT 8D", "", "DOORZEND G1"}}, {"Bert", {"=20", "KGM C7"}}, {"Cor", {}}});
  evening.Follow(game, settings);
  auto expectCounted = [&](const char* step) {
    const std::vector<RankingEntry> counted = RankPlayers(evening.Players(), evening.Results());
    ASSERT_EQ(evening.Ranking().size(), counted.size()) << step;
    for (std::size_t i = 0; i < counted.size(); ++i) {
      EXPECT_EQ(evening.Ranking()[i].player, counted[i].player) << step << " " << i;
      EXPECT_EQ(evening.Ranking()[i].rank, counted[i].rank) << step << " " << i;
      EXPECT_EQ(evening.Ranking()[i].total, counted[i].total) << step << " " << i;
      EXPECT_EQ(evening.Ranking()[i].perMille, counted[i].perMille) << step << " " << i;
      EXPECT_EQ(evening.Ranking()[i].tops, counted[i].tops) << step << " " << i;
    }
  };
  evening.SetAnswer(game, settings, 2, 3, "TALUDS 1C");
  expectCounted("a top typed");
  evening.SetAnswer(game, settings, 0, 2, "DOORZEND G2");
  expectCounted("a top lost to a refusal");
  evening.MovePlayer(0, 1);
  evening.SetAnswer(game, settings, 0, 4, "=34");
  expectCounted("after a move");
  evening.RemovePlayer(1);
  evening.SetAnswer(game, settings, 1, 0, "=99");
  expectCounted("after a removal");
  evening.ClearAnswers();
  evening.SetAnswer(game, settings, 0, 1, "KGM C7");
  expectCounted("after clearing");
}

}  // namespace
}  // namespace rasterbok
