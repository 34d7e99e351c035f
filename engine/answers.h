// The players' answers of a duplicate evening: every player writes a move on a slip each turn,
// and the program checks and scores each slip with the same rules and word list as the game.
//
// An answer to turn t is judged on the board as turns 0..t-1 left it, with turn t's rack, and
// compared with the turn's top (the best score of turn t's analysis). The game is only read.
// Names and answers are UTF-8 text as typed; the moves inside them are plain letters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "engine/validation.h"

namespace rasterbok {

constexpr char UnreadableAnswerMessage[] = "Onleesbaar antwoord";

// What one answer cell says, read without the game.
struct ParsedAnswer {
  enum class Kind { None, Move, ScoreOnly, Unreadable };
  Kind kind = Kind::None;
  std::string word;                  // Move: as typed, lower case a blank
  int row = 0;                       // Move: 1..15
  int column = 0;                    // Move: 1..15 (A = 1)
  bool horizontal = true;            // Move
  std::optional<int> decidedScore;   // ScoreOnly always; Move when the referee decided it ("=N")
};

// Reads an answer cell: a word and a square in either order ("HEERSTEN A8v", "a8v HEERSTEN"),
// the square as column, row and direction ("A8v", "A8H", case ignored) or in the game file's
// order without direction letter ("8A" horizontal, "A8" vertical); optionally followed by a
// decided score "=N"; or "=N" alone; or nothing but blanks (no slip).
ParsedAnswer ParseAnswer(std::string_view text);

// The judgement of one answer.
struct AnswerResult {
  ParsedAnswer::Kind kind = ParsedAnswer::Kind::None;
  int score = 0;          // points the answer earns (the decided score when there is one)
  bool refused = false;   // the move failed its check or the cell could not be read
  std::string message;    // why it was refused; empty otherwise
  int top = 0;            // the best score of the turn's analysis
  bool reachedTop = false;
};

// What the analysis of one turn says, on the board before it with its rack.
struct TurnTop {
  bool counts = false;    // the game laid a word in this turn: it enters the ranking
  int top = 0;
  BestMoveList topMoves;  // the moves that score the top, in the analysis's order
};

// The board before one turn, made once for all the answers to that turn: fifty slips are checked
// against one replay of the earlier turns instead of fifty.
struct AnswerBoard {
  int turn = 0;
  GameState grid;               // the generator grid, for the scoring: only the earlier turns' words
  bool gridReset = false;       // grid was reset once, and since then only laid on by preparations
  ScratchBoard scratch;         // the move check's board and tile counts after the earlier turns
  ScratchBoard work;            // scratch with the answer being checked laid on it, then taken off
  LetterArray counts{};
  RackCheck rack;               // the turn's rack checked against counts, once for every answer
  std::string earlierFault;     // "Beurt N:..." when an earlier turn fails its check
};

// Makes board the board as turns 0..turn-1 of game built it, without analysing anything: the
// words and squares of those turns, the tables and the word list of game are copied in (no rack,
// list or callback), LayTurnsOnGrid lays them on the grid as the analysis's replay does, the move
// check's replay on the scratch board, and the storage of an earlier board is reused.
void PrepareAnswerBoard(const GameState& game, const Settings& settings, AnswerBoard& board, int turn);

// The one place that checks and scores an answer's move, so that a change of the check's or the
// scoring's signature touches nothing else. The check is the turn entry's (ValidateTurnEntry,
// word-list lookups on) with the earlier turns' replay and the rack's check taken from board
// (settings were read when it was prepared); game is read for it. A sound move is scored by
// ScoreMove on board's grid; a move with a fault gets the check's message and no score.
AnswerResult CheckAndScoreMove(const GameState& game, AnswerBoard& board, const ParsedAnswer& answer);

// The top of turn t: the analysis of turn t's rack on the board before it. A turn whose rack is
// not full has no analysis; its top is then the score the game laid in it.
TurnTop AnalyseTurnTop(const GameState& game, const Settings& settings, int turn);

// Judges one answer cell of board's turn against a known top: read by ParseAnswer, its move
// judged by CheckAndScoreMove; board as PrepareAnswerBoard left it.
AnswerResult JudgeAnswer(const GameState& game, AnswerBoard& board, std::string_view cell, const TurnTop& top);

struct Player {
  std::string name;                  // UTF-8, no tab or control character
  std::vector<std::string> answers;  // one cell per turn as typed; may run past the game's turns
  friend bool operator==(const Player&, const Player&) = default;
};

// The answers of every player, judged turn by turn.
struct EveningResults {
  std::vector<TurnTop> tops;                       // one per turn of the game
  std::vector<std::vector<AnswerResult>> answers;  // [player][turn]
};

// Judges every answer of turns fromTurn and later (earlier ones stay as results holds them), for
// after a change of turn fromTurn: the board under every later answer changed with it.
void ScoreEvening(const GameState& game, const Settings& settings, const std::vector<Player>& players,
                  EveningResults& results, int fromTurn = 0);

// The answers of turn t of one player, empty when the cell is missing.
inline std::string_view AnswerCell(const Player& player, int turn) {
  if (turn < 0 || static_cast<std::size_t>(turn) >= player.answers.size()) return {};
  return player.answers[static_cast<std::size_t>(turn)];
}

// Puts text into turn t's cell, adding empty cells before it as needed.
void SetAnswerCell(Player& player, int turn, std::string text);

// What Delete and Insert in the turn list do to the answers: the cells move with their turns.
// Delete drops turn t's cell; Insert puts an empty one in at t.
void DeleteTurnAnswers(std::vector<Player>& players, int turn);
void InsertTurnAnswers(std::vector<Player>& players, int turn);

}  // namespace rasterbok
