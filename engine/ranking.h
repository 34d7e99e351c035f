// The ranking of a duplicate evening: the players ordered by the points of their answers in the
// turns where the game laid a word, with the distance to the tops and the number of tops found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answers.h"

namespace rasterbok {

// round-half-up(1000 x total / tops), the percentage in tenths; 0 when tops is 0 or less.
long long PerMille(long long total, long long tops);

// Tenths of a per cent as shown: one decimal with a comma, "87,5" for 875.
std::string PerMilleText(long long perMille);

struct RankingEntry {
  int rank = 0;              // 1 for the best; equal totals share the rank (1, 2, 2, 4)
  std::size_t player = 0;    // index into the players
  long long total = 0;       // points of the counting turns
  long long difference = 0;  // total minus the sum of those turns' tops
  long long perMille = 0;    // of the tops' sum, PerMille: 875 for 87,5 per cent
  int tops = 0;              // counting turns whose answer reached the top

  // The percentage as shown, made only where it is shown: "87,5".
  std::string Percentage() const { return PerMilleText(perMille); }
};

// The ranking of results (ScoreEvening of players): by total, highest first; equal totals by
// name, case folded, then by code point.
std::vector<RankingEntry> RankPlayers(const std::vector<Player>& players, const EveningResults& results);

// What a ranking is made from, each player's total and tops of the counting turns, kept in step
// with the results answer by answer: re-ranking after a turn's answers reads those answers only,
// not every turn of every player.
class RankingTotals {
 public:
  RankingTotals() = default;
  // Counts every answer of results for the players, as RankPlayers does.
  RankingTotals(const std::vector<Player>& players, const EveningResults& results);

  // Stores answer as results.answers[player][turn], its old value leaving the sums and the new one
  // entering them; results must be those counted, changed since only through Replace. A slot that
  // results does not have is left alone.
  void Replace(EveningResults& results, std::size_t player, std::size_t turn, AnswerResult answer);

  // The ranking, the same as RankPlayers of the results counted. It starts from the order of the
  // last ranking, so that after a few changed answers only the players whose place changed move.
  std::vector<RankingEntry> Rank(const std::vector<Player>& players);

 private:
  std::vector<std::uint8_t> counting_;  // per turn of the results: 1 when it counts
  long long topSum_ = 0;
  std::vector<long long> totals_;       // per player
  std::vector<int> tops_;
  std::vector<std::size_t> order_;      // players as the last ranking listed them
};

// round-half-up(1000 x total / tops) / 10 with a decimal comma; "0,0" when tops is 0 or less.
std::string PercentageText(long long total, long long tops);

// The order of names in a ranking: negative, 0 or positive. Names are UTF-8; letters of the Latin,
// Greek and Cyrillic alphabets are compared without regard to case first.
int CompareNames(std::string_view a, std::string_view b);

}  // namespace rasterbok
