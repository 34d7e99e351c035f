// What the window tells the phones' room from the evening: each player's own judged result with
// the game master's correction, and the players dialog's changes as the room must hear them.
#include "session/phone_evening.h"

#include <gtest/gtest.h>

#include "tests/session/five_turn_game.h"

namespace rasterbok {
namespace {

TEST(PhoneEvening, ResultsHoldTheCellAsTheEveningJudgedIt) {
  GameState game;
  const Settings settings;
  LoadFiveTurnGame(game, settings);
  Evening evening;
  evening.ReplacePlayers({{"Anna", {"=20"}}, {"Bert", {"QQ H8h"}}, {"Cor", {}}});
  evening.Follow(game, settings);
  // The second argument is the turn, counted from 0. Cor typed nothing and still gets a row, with
  // an empty answer.
  TurnResults results = PhoneResultsOf(evening, 0);
  ASSERT_EQ(results.players.size(), 3u);
  EXPECT_EQ(results.turn, 0);
  EXPECT_EQ(results.top, evening.Results().tops[0].top);
  EXPECT_EQ(results.players[0].answer, "=20");
  EXPECT_EQ(results.players[0].score, 20);
  EXPECT_EQ(results.players[0].rank, 1);
  EXPECT_FALSE(results.players[1].verdict.empty());  // the refusal's message, as F8 shows it
  EXPECT_EQ(results.players[1].score, 0);
  EXPECT_EQ(results.players[2].answer, "");

  evening.SetAnswer(game, settings, 1, 0, "=25");  // the game master types over the phone's answer
  const TurnResults corrected = PhoneResultsOf(evening, 0);
  EXPECT_FALSE(SameResults(results, corrected));
  EXPECT_EQ(corrected.players[1].answer, "=25");
  // Bert's 25 now beats Anna's 20, so one correction changes two rows: Bert rises from 0 points to
  // rank 1 and Anna drops to rank 2.
  EXPECT_EQ(corrected.players[1].rank, 1);
  EXPECT_EQ(corrected.players[0].rank, 2);
  // Building the results again from an unchanged evening must compare equal.
  EXPECT_TRUE(SameResults(corrected, PhoneResultsOf(evening, 0)));
}

// Each case compares the list Anna, Bert, Cor with the list after the dialog. A single addition,
// rename or removal is reported by name. Anything else becomes one Replaced without names. The
// list Anna, Cor, Cor looks like Bert renamed to Cor, but that name is already taken, so it counts
// as Replaced too.
TEST(PhoneEvening, PlayersDialogChangesOneAtATime) {
  using Kind = PlayerListChange::Kind;
  const std::vector<std::string> abc{"Anna", "Bert", "Cor"};
  const struct {
    std::vector<std::string> after;
    std::vector<PlayerListChange> changes;
  } cases[] = {
      {abc, {}},
      {{"Anna", "Bert", "Cor", "Dirk"}, {{Kind::Added, "", "Dirk"}}},
      {{"Anna", "Berta", "Cor"}, {{Kind::Renamed, "Bert", "Berta"}}},
      {{"Anna", "Cor"}, {{Kind::Removed, "Bert", ""}}},
      {{"Bert", "Cor"}, {{Kind::Removed, "Anna", ""}}},
      {{"Anna", "Bert"}, {{Kind::Removed, "Cor", ""}}},
      {{"Bert", "Anna", "Cor"}, {{Kind::Replaced, "", ""}}},  // a move
      {{"Anna", "Cor", "Cor"}, {{Kind::Replaced, "", ""}}},
      {{"Dirk"}, {{Kind::Replaced, "", ""}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayerListChanges(abc, c.after), c.changes) << c.after.size();
  }
}

TEST(PhoneEvening, RackTilesWithTheirValuesAndBlanks) {
  GameState game;
  game.letterTable = LetterPresetTable(LetterPreset::Nieuw);
  game.currentRackText = "QE*";
  // The second argument is the character that marks a blank in the rack text. The phone gets that
  // tile as a question mark worth 0.
  const std::vector<RackTileView> tiles = RackTilesOf(game, '*');
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].letter, "Q");
  // Read from the table, so that the test holds for whatever value the preset gives the Q.
  EXPECT_EQ(tiles[0].value, game.letterTable.values[LetterCode('Q')]);
  EXPECT_EQ(tiles[1].letter, "E");
  EXPECT_EQ(tiles[2].letter, "?");
  EXPECT_EQ(tiles[2].value, 0);
}

}  // namespace
}  // namespace rasterbok
