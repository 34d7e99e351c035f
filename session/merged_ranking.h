// The rooms of a simultaneous evening merged into one ranking: every room's answers judged again
// against the prepared game (what a room computed is not trusted, nor kept in its result), the
// players ranked together as the players of one room are, and a ranking per club.
//
// A player is a name in a club: the same name in two rooms makes two players.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/answers.h"
#include "engine/game_state.h"
#include "engine/ranking.h"
#include "engine/settings.h"
#include "files/result_page.h"
#include "files/room_result.h"

namespace rasterbok {

struct MergedRanking {
  std::vector<Player> players;        // every room's, room after room
  EveningResults results;             // of players, on the prepared game
  std::vector<RankingEntry> ranking;  // all players
  // The rooms' clubs in the order given, each player's club, and per club its players in the order
  // of the whole ranking with their place in the club (equal totals share it, as in a room);
  // RankingEntry::player indexes players.
  ResultPageClubs clubs;
};

// Judges the rooms' answers on game (the prepared game laid, LayPreparedGame) and ranks them.
// The rooms are taken as they are: checking that they belong to the game is the caller's.
MergedRanking MergeRooms(const GameState& game, const Settings& settings, const std::vector<RoomResult>& rooms);

// A club's places from the whole ranking: the entries of the club's players in that order, each
// ranked anew within the club.
std::vector<RankingEntry> ClubRanking(const std::vector<RankingEntry>& ranking, const std::vector<std::size_t>& clubOf,
                                      std::size_t club);

}  // namespace rasterbok
