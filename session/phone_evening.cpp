/*
 * Turns the evening and the game into plain values for the phones, and compares such values to
 * tell what changed. Nothing is kept between calls: the results are copies, so they stay valid
 * when the evening moves on. PlayerNames gives the kind of list that PlayerListChanges takes as
 * its before and after.
 */
#include "session/phone_evening.h"

#include <algorithm>

namespace rasterbok {

TurnResults PhoneResultsOf(const Evening& evening, int turn) {
  TurnResults out;
  out.turn = turn;
  const EveningResults& results = evening.Results();
  if (turn >= 0 && static_cast<std::size_t>(turn) < results.tops.size()) {
    out.top = results.tops[static_cast<std::size_t>(turn)].top;
  }
  const std::vector<Player>& players = evening.Players();
  // The ranking stands in order of rank, the output in order of players, so ranks are first
  // gathered by player index. A player missing from the ranking keeps 0.
  std::vector<int> ranks(players.size(), 0);
  for (const RankingEntry& entry : evening.Ranking()) {
    if (entry.player < ranks.size()) ranks[entry.player] = entry.rank;
  }
  for (std::size_t p = 0; p < players.size(); ++p) {
    PhoneResult result;
    result.player = players[p].name;
    result.answer = std::string(AnswerCell(players[p], turn));
    result.rank = ranks[p];
    // Players and turns can be ahead of the judgement, as after AddPlayer and before the next
    // Follow; such a cell is sent with its text but no verdict.
    if (p < results.answers.size() && turn >= 0 && static_cast<std::size_t>(turn) < results.answers[p].size()) {
      const AnswerResult& judged = results.answers[p][static_cast<std::size_t>(turn)];
      result.score = judged.score;
      result.verdict = judged.message;
    }
    out.players.push_back(std::move(result));
  }
  return out;
}

bool SameResults(const TurnResults& a, const TurnResults& b) {
  const auto same = [](const PhoneResult& x, const PhoneResult& y) {
    return x.player == y.player && x.answer == y.answer && x.score == y.score && x.verdict == y.verdict &&
           x.rank == y.rank;
  };
  return a.turn == b.turn && a.top == b.top &&
         std::equal(a.players.begin(), a.players.end(), b.players.begin(), b.players.end(), same);
}

std::vector<RackTileView> RackTilesOf(const GameState& game, char blankSymbol) {
  std::vector<RackTileView> tiles;
  for (const char tile : game.currentRackText) {
    const int code = LetterCode(tile);
    // The test on code also keeps the index into values within the table.
    if (tile == blankSymbol || code <= 0 || code >= LetterKinds) {
      tiles.push_back({"?", 0});
    } else {
      tiles.push_back({std::string(1, tile), game.letterTable.values[static_cast<std::size_t>(code)]});
    }
  }
  return tiles;
}

std::vector<PlayerListChange> PlayerListChanges(const std::vector<std::string>& before,
                                                const std::vector<std::string>& after) {
  using Kind = PlayerListChange::Kind;
  if (before == after) return {};
  if (after.size() == before.size() + 1 && std::equal(before.begin(), before.end(), after.begin())) {
    return {{Kind::Added, {}, after.back()}};
  }
  if (after.size() == before.size()) {
    std::size_t differing = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (before[i] != after[i]) {
        ++differing;
        at = i;
      }
    }
    // A new name that before already held is not a rename: A B C to A C C differs in one place,
    // yet ends as Replaced.
    if (differing == 1 && std::find(before.begin(), before.end(), after[at]) == before.end()) {
      return {{Kind::Renamed, before[at], after[at]}};
    }
  }
  if (after.size() + 1 == before.size()) {
    std::size_t at = 0;
    while (at < after.size() && before[at] == after[at]) ++at;
    // Past the first difference the rest must match shifted by one: A B C to A C stops at 1, C
    // meets C, and B was removed. When the last name went, the rest is empty and matches.
    if (std::equal(after.begin() + static_cast<std::ptrdiff_t>(at), after.end(),
                   before.begin() + static_cast<std::ptrdiff_t>(at) + 1)) {
      return {{Kind::Removed, before[at], {}}};
    }
  }
  return {{Kind::Replaced, {}, {}}};
}

std::vector<std::string> PlayerNames(const Evening& evening) {
  std::vector<std::string> names;
  for (const Player& player : evening.Players()) names.push_back(player.name);
  return names;
}

}  // namespace rasterbok
