// The evening's players as the window holds them: their answers, the judgement of every answer
// and the ranking, kept in step with the game. Without Qt, so that it is tested without a window.
//
// The game is watched rather than told: Follow compares the turns with those the answers were
// last judged on and re-judges from the first turn that differs, so every way the game changes
// (a draw, a laid move, a turn entry, a load) is caught in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/answers.h"
#include "engine/game_state.h"
#include "engine/ranking.h"
#include "engine/settings.h"

namespace rasterbok {

class Evening {
 public:
  const std::vector<Player>& Players() const { return players_; }
  const EveningResults& Results() const { return results_; }
  const std::vector<RankingEntry>& Ranking() const { return ranking_; }
  // Counts every change of the game or the answers this evening has seen: the recovery copy is
  // written when it moved.
  std::uint64_t Revision() const { return revision_; }

  // Re-judges the answers from the first turn that changed since the last call (and judges the
  // players that were never judged). True when anything was judged.
  bool Follow(const GameState& game, const Settings& settings);

  // The players' list, as the players dialog edits it. Names are checked by the caller.
  void AddPlayer(std::string name);
  void RenamePlayer(std::size_t index, std::string name);
  void RemovePlayer(std::size_t index);
  // Swaps the player with its neighbour above (delta -1) or below (+1); false at either end.
  bool MovePlayer(std::size_t index, int delta);
  // Whether the player typed at least one answer.
  bool HasAnswers(std::size_t index) const;

  // Stores one answer and judges it at once on the game as it stands.
  void SetAnswer(const GameState& game, const Settings& settings, std::size_t player, int turn, std::string text);

  // Delete and Insert in the turn list: the answers move with their turns and are judged again
  // from that turn on at the next Follow.
  void TurnDeleted(int turn);
  void TurnInserted(int turn);

  // A new game: the same people play on, without answers.
  void ClearAnswers();
  // Everything at once (a loaded players file): judged again at the next Follow.
  void ReplacePlayers(std::vector<Player> players);

 private:
  void JudgeFrom(const GameState& game, const Settings& settings, int fromTurn);
  void Rank();
  void Changed() { ++revision_; }

  std::vector<Player> players_;
  EveningResults results_;
  std::vector<RankingEntry> ranking_;
  RankingTotals totals_;           // the sums of results_, kept in step wherever results_ changes
  std::vector<Turn> judgedTurns_;  // the turns the answers were judged on (scores left out)
  LetterTable judgedLetters_{};    // and the letter counts and values they were scored with
  int pendingFrom_ = 0;            // turns from here on are judged again whatever the game says
  std::uint64_t revision_ = 0;
};

// The game's turns, as far as its turn count goes.
std::vector<Turn> GameTurns(const GameState& game);

// The first turn where the two games differ in rack, word or square (scores are the analysis's
// and follow from those), or the length of the shorter when one runs on; -1 when they are equal.
int FirstChangedTurn(const std::vector<Turn>& before, const std::vector<Turn>& after);

// The turn the answers dialog opens on: the selected one when it has a rack, else the last turn
// with a rack; -1 when no turn has one.
int AnswersTurn(const GameState& game, int selectedTurn);

}  // namespace rasterbok
