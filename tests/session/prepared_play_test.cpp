/*
 * Checks how a prepared game is dealt and laid turn by turn, and how the answers of several rooms
 * become one ranking. PreparedPlay takes the game from FiveTurnPrepared, deals its racks in order,
 * hides a turn until it is dealt and refuses a move other than the prepared one. The ranking tests
 * first renumber the places inside one club, then lay the whole prepared game and judge two rooms'
 * answers on it.
 */
#include "session/prepared_play.h"

#include <gtest/gtest.h>

#include "files/game_file.h"
#include "session/merged_ranking.h"
#include "tests/session/five_turn_game.h"

namespace rasterbok {
namespace {

PreparedGame FiveTurnPrepared() {
  const Settings settings;
  GameState game;
  LoadFiveTurnGame(game, settings);
  // The last argument identifies the word list; SameWordList compares with it later.
  PreparedGame prepared = PrepareGame(game, "Vijf", {2027, 1, 4}, std::string(64, 'c'));
  PreparedGameText(prepared);
  return prepared;
}

TEST(PreparedPlay, DealsTheRacksInTurnAndShowsNothingOfATurnBeforeItIsDealt) {
  PreparedPlay play(FiveTurnPrepared());
  EXPECT_EQ(play.TurnCount(), 5);
  EXPECT_FALSE(play.DealtTurn(0));
  EXPECT_EQ(play.DealNext(), "RONRCDT");
  EXPECT_EQ(play.DealtTurn(0)->word, "RONDT");
  EXPECT_FALSE(play.DealtTurn(1));
  // This is the right move for turn 1, refused because only turn 0 has been dealt.
  EXPECT_EQ(play.CheckMove(1, "KGM", 7, 3, false), NotThePreparedMoveMessage);  // not dealt yet
  for (const char* rack : {"JNMGNEK", "OZENRDO", "HUTLASW", "DNHBSZU"}) EXPECT_EQ(play.DealNext(), rack);
  EXPECT_TRUE(play.AllDealt());
  EXPECT_FALSE(play.DealNext());
  EXPECT_EQ(play.DealtCount(), 5);

  // The second argument is the number of turns already dealt: with 2, turns 0 and 1 are visible
  // and the next rack is the third.
  PreparedPlay resumed(FiveTurnPrepared(), 2);  // back from the recovery copy
  EXPECT_TRUE(resumed.DealtTurn(1));
  EXPECT_FALSE(resumed.DealtTurn(2));
  EXPECT_EQ(resumed.DealNext(), "OZENRDO");
}

TEST(PreparedPlay, OnlyThePreparedMoveMayBeLaid) {
  PreparedPlay play(FiveTurnPrepared(), 2);
  EXPECT_EQ(play.CheckMove(1, "KGM", 7, 3, false), "");
  // The same square in the other form: column 3 is the letter C.
  EXPECT_EQ(play.CheckMove(1, Move{"KGM", 7, 'C', false, 26}), "");
  struct Case {
    const char* word;
    int row, column;
    bool horizontal;
  };
  // Each case differs from the prepared move in one respect: the case of a letter, the row, the
  // column, the direction or the word.
  for (const Case& c : {Case{"KGm", 7, 3, false}, Case{"KGM", 8, 3, false}, Case{"KGM", 7, 4, false},
                        Case{"KGM", 7, 3, true}, Case{"GEK", 7, 3, false}}) {
    EXPECT_EQ(play.CheckMove(1, c.word, c.row, c.column, c.horizontal), NotThePreparedMoveMessage) << c.word;
  }
  EXPECT_EQ(std::string(NotThePreparedMoveMessage),
            "In een simultaanpartij mag alleen de voorbereide zet van deze beurt gelegd worden");
}

TEST(PreparedPlay, KnowsItsWordListAndTheTurnsItNeeds) {
  const PreparedPlay play(FiveTurnPrepared());
  EXPECT_TRUE(play.SameWordList(std::string(64, 'c')));
  EXPECT_FALSE(play.SameWordList(std::string(64, 'd')));
  EXPECT_TRUE(play.FitsTurnCount(5));
  EXPECT_FALSE(play.FitsTurnCount(4));
}

TEST(MergedRanking, PlacesInAClubAreCountedInThatClubWithTiesShared) {
  // Club 1 has players 1, 2, 4 and 5, with overall ranks 1, 3, 4 and 6, which become 1, 2, 3 and
  // 4. Players 0 and 3, who share ranks with two of them, belong to club 0 and do not count.
  const std::vector<RankingEntry> ranking = {{1, 0, 90}, {1, 1, 90}, {3, 2, 80}, {4, 3, 70}, {4, 4, 70}, {6, 5, 60}};
  const std::vector<std::size_t> clubOf = {0, 1, 1, 0, 1, 1};
  std::vector<std::pair<int, std::size_t>> places;
  for (const RankingEntry& e : ClubRanking(ranking, clubOf, 1)) places.emplace_back(e.rank, e.player);
  EXPECT_EQ(places, (std::vector<std::pair<int, std::size_t>>{{1, 1}, {2, 2}, {3, 4}, {4, 5}}));
}

TEST(MergedRanking, JudgesEveryRoomOnTheGameAndKeepsAPlayerInItsClub) {
  const Settings settings;
  GameState game;
  LayPreparedGame(FiveTurnPrepared(), settings, DutchWordList(), game);
  // The two Annas are different players, so three are ranked. Anna of Zuid leads with 20 + 26 =
  // 46, ahead of Anna of Noord with 20.
  const std::vector<RoomResult> rooms = {{"Noord", "", {{"Anna", {"RONDT 8D"}}, {"Bert", {"=5"}}}},
                                         {"Zuid", "", {{"Anna", {"=20", "KGM C7v"}}}}};
  const MergedRanking merged = MergeRooms(game, settings, rooms);
  ASSERT_EQ(merged.ranking.size(), 3u);
  EXPECT_EQ(merged.players[merged.ranking[0].player].name, "Anna");
  EXPECT_EQ(merged.clubs.ofPlayer[merged.ranking[0].player], 1u);
  EXPECT_EQ(merged.ranking[0].total, 46);
  EXPECT_EQ(merged.ranking[1].total, 20);
  EXPECT_EQ(merged.clubs.rankings[0].size(), 2u);
  EXPECT_EQ(merged.clubs.rankings[1][0].rank, 1);
}

}  // namespace
}  // namespace rasterbok
