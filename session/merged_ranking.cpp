/*
 * Lays the rooms' players end to end in one list, has that list judged and ranked in one go, then
 * splits the ranking by club. Player indexes tie the steps together, so players and ofPlayer must
 * grow in step.
 */
#include "session/merged_ranking.h"

namespace rasterbok {

MergedRanking MergeRooms(const GameState& game, const Settings& settings, const std::vector<RoomResult>& rooms) {
  MergedRanking merged;
  for (const RoomResult& room : rooms) {
    merged.clubs.names.push_back(room.club);
    for (const Player& player : room.players) {
      merged.players.push_back(player);
      merged.clubs.ofPlayer.push_back(merged.clubs.names.size() - 1);
    }
  }
  // One judgement of all rooms together: every turn's board and top are made once for all.
  ScoreEvening(game, settings, merged.players, merged.results);
  merged.ranking = RankPlayers(merged.players, merged.results);
  for (std::size_t club = 0; club < merged.clubs.names.size(); ++club) {
    merged.clubs.rankings.push_back(ClubRanking(merged.ranking, merged.clubs.ofPlayer, club));
  }
  return merged;
}

std::vector<RankingEntry> ClubRanking(const std::vector<RankingEntry>& ranking, const std::vector<std::size_t>& clubOf,
                                      std::size_t club) {
  std::vector<RankingEntry> places;
  for (const RankingEntry& entry : ranking) {
    if (clubOf[entry.player] != club) continue;
    RankingEntry place = entry;
    // An entry is compared with the one before it only, so equal totals must be neighbours in
    // ranking. Club totals 90, 80, 80, 70 get ranks 1, 2, 2, 4.
    place.rank = places.empty() || places.back().total != entry.total ? static_cast<int>(places.size()) + 1
                                                                      : places.back().rank;
    places.push_back(place);
  }
  return places;
}

}  // namespace rasterbok
