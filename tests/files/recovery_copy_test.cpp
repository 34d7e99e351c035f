// The recovery copy's record text and the start-up question it asks.
#include "files/recovery_copy.h"

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

TEST(RecoveryQuestionText, MoreTurnsThanTheProgramShowsAreNamedFirst) {
  EXPECT_EQ(RecoveryQuestion(22, 22), "De vorige partij werd niet afgesloten. Wenst U ze terug te halen?");
  EXPECT_EQ(RecoveryQuestion(30, 22),
            "De vorige partij telt 30 beurten; dit programma toont er 22. Start het met /beurt30 om ze alle te zien.\n\n"
            "De vorige partij werd niet afgesloten. Wenst U ze terug te halen?");
}

TEST(RecoveryRecordText, RoundTripAndForeignText) {
  const RecoveryRecord record{"/home/club/avond 3.txt", 24, {{"Zoë", {"", "=12"}}, {"Юрий", {"HEERSTEN A8v"}}}};
  const std::optional<RecoveryRecord> read = ParseRecoveryPlayersText(RecoveryPlayersText(record));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->gamePath, record.gamePath);
  EXPECT_EQ(read->turnCount, 24);
  EXPECT_EQ(read->players, record.players);
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok spelers 1\neinde 0\n"));
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok herstel 1\npartij\t\nbeurten\t-3\nRasterbok spelers 1\neinde 0\n"));
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok herstel 1\npartij\t\nbeurten\t22\nRasterbok spelers 1\nAnna\n"));
}

}  // namespace
}  // namespace rasterbok
