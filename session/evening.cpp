/*
 * Keeps the players' answers, their judgements and the ranking in step with a game that may change
 * at any turn. Follow compares the game with the turns and letter values it judged last, and has
 * JudgeFrom score again from the first difference. Edits that shift or replace answers lower
 * pendingFrom_, so the scores are right again only after the next Follow. SetAnswer calls Follow
 * itself and then judges its one cell.
 */
#include "session/evening.h"

#include <algorithm>
#include <utility>

namespace rasterbok {
namespace {

// Lies above every turn index and count, so std::min with it leaves the other value: nothing is
// pending.
constexpr int NoneChanged = MaxTurns + 1;

bool SameTurn(const Turn& a, const Turn& b) {
  return a.rack == b.rack && a.word == b.word && a.row == b.row && a.column == b.column && a.horizontal == b.horizontal;
}

}  // namespace

// The clamp keeps a turnCount outside 0..MaxTurns from reaching past the stored turns.
std::vector<Turn> GameTurns(const GameState& game) {
  const int count = std::clamp(game.turnCount, 0, MaxTurns);
  return {game.turns.begin(), game.turns.begin() + count};
}

int FirstChangedTurn(const std::vector<Turn>& before, const std::vector<Turn>& after) {
  const std::size_t common = std::min(before.size(), after.size());
  for (std::size_t t = 0; t < common; ++t) {
    if (!SameTurn(before[t], after[t])) return static_cast<int>(t);
  }
  // One list is the start of the other: 5 turns grown to 7 give 5, the first new one; equal lists
  // give -1.
  return before.size() == after.size() ? -1 : static_cast<int>(common);
}

// With racks on turns 0 and 2 only, selecting 0 gives 0, while selecting 1, 3 or -1 gives 2, the
// last turn with a rack.
int AnswersTurn(const GameState& game, int selectedTurn) {
  const int count = std::clamp(game.turnCount, 0, MaxTurns);
  const auto hasRack = [&](int t) { return !game.turns[static_cast<std::size_t>(t)].rack.empty(); };
  if (selectedTurn >= 0 && selectedTurn < count && hasRack(selectedTurn)) return selectedTurn;
  for (int t = count - 1; t >= 0; --t) {
    if (hasRack(t)) return t;
  }
  return -1;
}

bool Evening::Follow(const GameState& game, const Settings& settings) {
  std::vector<Turn> turns = GameTurns(game);
  const int count = static_cast<int>(turns.size());
  int from = FirstChangedTurn(judgedTurns_, turns);
  // From here on, from == count means that no turn needs judging.
  if (from < 0) from = count;
  if (!(game.letterTable == judgedLetters_)) from = 0;  // other values: every score changes
  from = std::min(from, pendingFrom_);
  // AddPlayer and ClearAnswers leave fewer answer rows than players; that forces a run even when
  // the game is unchanged.
  const bool unjudged = !players_.empty() && results_.answers.size() != players_.size();
  if (from >= count && !unjudged) return false;
  judgedTurns_ = std::move(turns);
  judgedLetters_ = game.letterTable;
  pendingFrom_ = NoneChanged;
  JudgeFrom(game, settings, from);
  // Skipped when only missing rows caused the run.
  if (from < count) Changed();
  return true;
}

void Evening::JudgeFrom(const GameState& game, const Settings& settings, int fromTurn) {
  if (players_.empty()) {
    // Nothing to judge; the tops are worked out once there is someone to compare with them.
    results_ = {};
    totals_ = {};
    ranking_.clear();
    return;
  }
  ScoreEvening(game, settings, players_, results_, fromTurn);
  Rank();
}

// Works from results already there, so a new name or order needs no judging.
void Evening::Rank() {
  totals_ = RankingTotals(players_, results_);
  ranking_ = totals_.Rank(players_);
}

void Evening::AddPlayer(std::string name) {
  players_.push_back({std::move(name), {}});
  Changed();
}

void Evening::RenamePlayer(std::size_t index, std::string name) {
  if (index >= players_.size()) return;
  players_[index].name = std::move(name);
  Rank();
  Changed();
}

void Evening::RemovePlayer(std::size_t index) {
  if (index >= players_.size()) return;
  players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(index));
  // Rows match players by index, so both must shift together. A player added since the last
  // judging may have no row yet.
  if (index < results_.answers.size()) results_.answers.erase(results_.answers.begin() + static_cast<std::ptrdiff_t>(index));
  Rank();
  Changed();
}

bool Evening::MovePlayer(std::size_t index, int delta) {
  // Moving index 0 by -1 wraps to a huge value, which the range check below refuses.
  const std::size_t other = index + static_cast<std::size_t>(delta);
  if (index >= players_.size() || other >= players_.size()) return false;
  std::swap(players_[index], players_[other]);
  if (std::max(index, other) < results_.answers.size()) std::swap(results_.answers[index], results_.answers[other]);
  Rank();
  Changed();
  return true;
}

bool Evening::HasAnswers(std::size_t index) const {
  if (index >= players_.size()) return false;
  const std::vector<std::string>& answers = players_[index].answers;
  return std::any_of(answers.begin(), answers.end(), [](const std::string& cell) { return !cell.empty(); });
}

void Evening::SetAnswer(const GameState& game, const Settings& settings, std::size_t player, int turn, std::string text) {
  if (player >= players_.size() || turn < 0) return;
  SetAnswerCell(players_[player], turn, std::move(text));
  Changed();
  Follow(game, settings);  // what changed in the game before comes first
  const auto t = static_cast<std::size_t>(turn);
  // No judged cell exists for a turn beyond the game's, though the text itself has been stored.
  if (t >= results_.tops.size() || player >= results_.answers.size() || t >= results_.answers[player].size()) return;
  // Only this slip changed: one board, one judgement, and the sums moved by it alone.
  AnswerBoard board;
  PrepareAnswerBoard(game, settings, board, turn);
  totals_.Replace(results_, player, t,
                  JudgeAnswer(game, board, AnswerCell(players_[player], turn), results_.tops[t]));
  ranking_ = totals_.Rank(players_);
}

void Evening::TurnDeleted(int turn) {
  DeleteTurnAnswers(players_, turn);
  // The lowest turn wins when several edits precede a Follow: deleting turn 6 and then turn 2
  // leaves 2.
  pendingFrom_ = std::min(pendingFrom_, std::max(turn, 0));  // every later answer sits on another turn now
  Changed();
}

void Evening::TurnInserted(int turn) {
  InsertTurnAnswers(players_, turn);
  pendingFrom_ = std::min(pendingFrom_, std::max(turn, 0));
  Changed();
}

void Evening::ClearAnswers() {
  for (Player& player : players_) player.answers.clear();
  results_.answers.clear();  // judged again without another analysis of the tops
  totals_ = {};
  Changed();
}

void Evening::ReplacePlayers(std::vector<Player> players) {
  players_ = std::move(players);
  results_ = {};
  totals_ = {};
  ranking_.clear();
  // Forces judging from the first turn, even if the game itself has not changed.
  pendingFrom_ = 0;
  Changed();
}

}  // namespace rasterbok
