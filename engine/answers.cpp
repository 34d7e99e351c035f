#include "engine/answers.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/analysis.h"
#include "engine/generator.h"

namespace rasterbok {
namespace {

constexpr int MaxDecidedDigits = 6;

// What the reader makes of a character: a blank between tokens (a space, or one of tab, line
// feed, vertical tab, form feed and carriage return), a letter, or anything else.
enum : std::uint8_t { OtherCharacter = 0, BlankCharacter = 1, LetterCharacter = 2 };

constexpr std::array<std::uint8_t, 256> CharacterClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = '\t'; c <= '\r'; ++c) classes[static_cast<std::size_t>(c)] = BlankCharacter;
  classes[' '] = BlankCharacter;
  for (int c = 'A'; c <= 'Z'; ++c) {
    classes[static_cast<std::size_t>(c)] = LetterCharacter;
    classes[static_cast<std::size_t>(c + 'a' - 'A')] = LetterCharacter;
  }
  return classes;
}();

std::uint8_t ClassOf(char c) { return CharacterClasses[static_cast<unsigned char>(c)]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An answer has at most three tokens (word, square, decided score); one token more is kept so
// that a longer text is known to be unreadable.
constexpr std::size_t TokenLimit = 4;

// Plain data, so that the tokens not found are never written: a slip has one to three.
struct Token {
  const char* start;
  std::size_t length;
  bool letters;  // every character a letter: the token can be the word
  std::string_view Text() const { return {start, length}; }
};

struct Tokens {
  Token items[TokenLimit];  // the first count of them
  std::size_t count = 0;
};

// One pass over the text: the tokens and, on the way, whether each is all letters.
Tokens SplitTokens(std::string_view text) {
  Tokens tokens;
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  while (tokens.count < TokenLimit) {
    while (p != end && ClassOf(*p) == BlankCharacter) ++p;
    if (p == end) break;
    const char* const start = p;
    std::uint8_t all = LetterCharacter;
    for (std::uint8_t kind; p != end && (kind = ClassOf(*p)) != BlankCharacter; ++p) all &= kind;
    tokens.items[tokens.count++] = Token{start, static_cast<std::size_t>(p - start), all == LetterCharacter};
  }
  return tokens;
}

// "=N": N of one to six digits.
std::optional<int> DecidedScore(std::string_view token) {
  if (token.size() < 2 || token.size() > 1 + MaxDecidedDigits || token[0] != '=') return std::nullopt;
  int value = 0;
  for (char c : token.substr(1)) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A row number of one or two digits, 1..15; 0 when the text is none.
int RowNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 2 || !IsDigit(digits[0])) return 0;
  int row = digits[0] - '0';
  if (digits.size() == 2) {
    if (!IsDigit(digits[1])) return 0;
    row = row * 10 + (digits[1] - '0');
  }
  return row >= 1 && row <= BoardSize ? row : 0;
}

// A column letter A..O in either case; 0 when the character is none.
int ColumnOf(char c) {
  const char upper = IsLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c;
  return upper >= 'A' && upper <= 'O' ? ColumnNumber(upper) : 0;
}

// Reads "A8v" / "A8H" (column, row, direction), "8A" (horizontal) or "A8" (vertical) into the
// answer's square.
bool ReadSquare(std::string_view token, ParsedAnswer& answer) {
  if (token.size() < 2) return false;
  if (const int column = ColumnOf(token[0]); column != 0) {
    std::string_view rest = token.substr(1);
    bool horizontal = false;
    const char last = rest.back();
    if (last == 'h' || last == 'H' || last == 'v' || last == 'V') {
      horizontal = last == 'h' || last == 'H';
      rest.remove_suffix(1);
    }
    const int row = RowNumber(rest);
    if (row == 0) return false;
    answer.row = row;
    answer.column = column;
    answer.horizontal = horizontal;
    return true;
  }
  const int column = ColumnOf(token.back());
  const int row = RowNumber(token.substr(0, token.size() - 1));
  if (column == 0 || row == 0) return false;
  answer.row = row;
  answer.column = column;
  answer.horizontal = true;
  return true;
}

// Makes copy hold what the replay and the generator read of game, without the game's lists and
// window; the storage copy already has is reused.
void CopyForReplay(const GameState& game, GameState& copy) {
  copy.turnCount = game.turnCount;
  copy.turns = game.turns;
  copy.letterTable = game.letterTable;
  copy.topMoveCapacity = game.topMoveCapacity;
  copy.blankStays = game.blankStays;
  copy.wordList = game.wordList;
  copy.wordIndex = game.wordIndex;
  copy.callbacks = EngineCallbacks{};
}

// Turns from `turn` on emptied; an earlier turn without a laid word loses its rack too, so that
// the replay never stops at it to generate moves.
void KeepTurnsBefore(GameState& copy, int turn) {
  for (int t = 0; t < MaxTurns; ++t) {
    Turn& kept = copy.turns[t];
    if (t >= turn) {
      ResetTurn(kept);
    } else if (!IsTurnLaid(kept)) {
      kept.rack.clear();
    }
  }
}

// Visits the squares of a turn's word, rows and columns counted from 1 as turns count them, in
// order until one lies off the board or visit returns false: false then.
template <typename Visit>
bool EachSquareOfTurn(const Turn& turn, Visit&& visit) {
  const int length = static_cast<int>(turn.word.size());
  const int dr = turn.horizontal ? 0 : 1;
  const int dc = turn.horizontal ? 1 : 0;
  for (int i = 0; i < length; ++i) {
    const int row = turn.row + dr * i;
    const int column = turn.column + dc * i;
    if (row < 1 || row > BoardSize || column < 1 || column > BoardSize || !visit(row, column)) return false;
  }
  return true;
}

// Empties the cells that laying the words of grid's turns can have filled, every square of every
// word on the board: the grid is then as ResetGrid makes it, when nothing else was written to it
// since ResetGrid and those words were laid. False, with nothing done, when that is not known: a
// grid never reset (fresh, the first preparation) or one that holds cross checks.
bool EmptyLaidCells(GameState& grid, bool everReset) {
  if (!everReset || grid.generator.checksOnGrid) return false;
  for (int t = 0; t < std::clamp(grid.turnCount, 0, MaxTurns); ++t) {
    EachSquareOfTurn(grid.turns[t], [&](int row, int column) {
      grid.generator.grid[row][column].empty = 1;
      return true;
    });
  }
  return true;
}

// Makes copy hold the words of the turns before `turn` and what laying them reads of game, for a
// replay of those turns alone: the copy's turn count ends before `turn`, and without a rack no
// turn is analysed. The word list and its index are shared, the storage copy has is reused.
void CopyEarlierWords(const GameState& game, int turn, GameState& copy) {
  const int earlier = std::clamp(std::min(turn, game.turnCount), 0, MaxTurns);
  copy.turnCount = earlier;
  for (int t = 0; t < earlier; ++t) {
    const Turn& played = game.turns[t];
    Turn& kept = copy.turns[t];
    kept.rack.clear();
    kept.word = played.word;
    kept.row = played.row;
    kept.column = played.column;
    kept.horizontal = played.horizontal;
  }
  copy.letterTable = game.letterTable;
  copy.blankStays = game.blankStays;
  if (copy.wordList != game.wordList) copy.wordList = game.wordList;
  if (game.wordIndex && copy.wordIndex != game.wordIndex) copy.wordIndex = game.wordIndex;
}

// ValidateTurnEntry's checks of a move after its replay of the earlier turns, on a copy of the
// board that PrepareAnswerBoard replayed once for every answer of the turn.
std::string CheckOnBoard(const GameState& game, AnswerBoard& board, const WordAt& move) {
  if (!board.earlierFault.empty()) return board.earlierFault;
  if (std::string fault = CheckWordShape(move, board.turn); !fault.empty()) return fault;
  if (!board.rack.message.empty()) return board.rack.message;
  LetterArray counts = board.counts;
  LetterArray onRack = board.rack.rackCounts;
  std::string message = CheckWordPlacement(game, move, PlacementOptions{board.turn, true}, onRack, board.work, counts);
  // The check laid tiles only on the word's squares: those are put back, not the whole board.
  const int dr = move.horizontal ? 0 : 1;
  const int dc = move.horizontal ? 1 : 0;
  const int length = static_cast<int>(std::min<std::size_t>(move.word.size(), BoardSize));
  for (int i = 0; i < length && ScratchBoard::OnBoard(move.row + dr * i, move.column + dc * i); ++i) {
    const int square = (move.row + dr * i) * BoardSize + move.column + dc * i;
    board.work.squares[square] = board.scratch.squares[square];
  }
  return message;
}

// ScoreMove of a move CheckOnBoard passed: its word lies on the board, at most 15 squares long.
int ScoreOnBoard(const AnswerBoard& board, const WordAt& move) {
  const int length = static_cast<int>(move.word.size());
  std::uint8_t codes[MaxWordLength];
  std::uint8_t blankFlags[MaxWordLength];
  for (int i = 0; i < length; ++i) {
    blankFlags[i] = IsLowerLetter(move.word[i]) ? 1 : 0;
    codes[i] = static_cast<std::uint8_t>(LetterCode(move.word[i]));
  }
  // The grid counts rows and columns from 1.
  const int line = (move.horizontal ? move.row : move.column) + 1;
  const int start = (move.horizontal ? move.column : move.row) + 1;
  return ScoreMove(board.grid, WordOnLine{move.horizontal, line, start + length - 1, length, codes, blankFlags}).score;
}

}  // namespace

ParsedAnswer ParseAnswer(std::string_view text) {
  ParsedAnswer answer;
  Tokens tokens = SplitTokens(text);
  if (tokens.count == 0) return answer;
  if (tokens.count < TokenLimit) {
    if (std::optional<int> decided = DecidedScore(tokens.items[tokens.count - 1].Text())) {
      answer.decidedScore = decided;
      if (--tokens.count == 0) {
        answer.kind = ParsedAnswer::Kind::ScoreOnly;
        return answer;
      }
    }
    if (tokens.count == 2) {
      const bool wordFirst = tokens.items[0].letters;
      const Token& word = wordFirst ? tokens.items[0] : tokens.items[1];
      const Token& square = wordFirst ? tokens.items[1] : tokens.items[0];
      if (word.letters && ReadSquare(square.Text(), answer)) {
        answer.kind = ParsedAnswer::Kind::Move;
        answer.word.assign(word.Text());
        return answer;
      }
    }
  }
  ParsedAnswer unreadable;
  unreadable.kind = ParsedAnswer::Kind::Unreadable;
  return unreadable;
}

void PrepareAnswerBoard(const GameState& game, const Settings& settings, AnswerBoard& board, int turn) {
  board.turn = turn;
  // Only the cells the last preparation laid are emptied, not the whole grid written again.
  const bool emptied = EmptyLaidCells(board.grid, board.gridReset);
  CopyEarlierWords(game, turn, board.grid);
  if (emptied) {
    LayTurnsOnEmptyGrid(board.grid, settings);
  } else {
    LayTurnsOnGrid(board.grid, settings);
    board.gridReset = true;
  }

  // The move check's replay of the earlier turns, as ValidateTurnEntry makes it, and the rack
  // that every answer of the turn is made with.
  board.scratch = ScratchBoard{};
  board.counts = game.letterTable.counts;
  board.earlierFault = ReplayEarlierTurns(game, settings, turn, board.scratch, board.counts);
  board.work = board.scratch;
  if (!board.earlierFault.empty()) return;
  const bool hasTurn = turn >= 0 && turn < MaxTurns;
  board.rack = CheckRack(hasTurn ? game.turns[turn].rack : std::string(), board.counts, settings.blankSymbol);
}

TurnTop AnalyseTurnTop(const GameState& game, const Settings& settings, int turn) {
  TurnTop result;
  if (turn < 0 || turn >= game.turnCount) return result;
  const Turn& played = game.turns[turn];
  result.counts = IsTurnLaid(played);
  if (played.rack.size() == RackSize) {
    GameState work;
    CopyForReplay(game, work);
    KeepTurnsBefore(work, turn);
    work.turns[turn].rack = played.rack;
    if (AnalyseTurns(work, settings) == turn && !work.bestMoves.empty()) {
      result.top = work.bestMoves.front().score;
      for (const Move& move : work.bestMoves) {
        if (move.score != result.top) break;
        result.topMoves.push_back(move);
      }
      return result;
    }
  }
  if (result.counts) result.top = std::max(played.score, 0);
  return result;
}

AnswerResult CheckAndScoreMove(const GameState& game, AnswerBoard& board, const ParsedAnswer& answer) {
  AnswerResult result;
  result.kind = answer.kind;
  const WordAt move{answer.word, answer.row - 1, answer.column - 1, answer.horizontal};
  result.message = CheckOnBoard(game, board, move);
  result.refused = !result.message.empty();
  if (!result.refused) result.score = ScoreOnBoard(board, move);
  return result;
}

AnswerResult JudgeAnswer(const GameState& game, AnswerBoard& board, std::string_view cell, const TurnTop& top) {
  const ParsedAnswer answer = ParseAnswer(cell);
  AnswerResult result = answer.kind == ParsedAnswer::Kind::Move ? CheckAndScoreMove(game, board, answer) : AnswerResult{};
  if (answer.kind == ParsedAnswer::Kind::Unreadable) {
    result.refused = true;
    result.message = UnreadableAnswerMessage;
  }
  result.kind = answer.kind;
  if (answer.decidedScore) result.score = *answer.decidedScore;
  result.top = top.top;
  result.reachedTop = answer.kind != ParsedAnswer::Kind::None && result.score >= top.top &&
                      (!result.refused || answer.decidedScore.has_value());
  return result;
}

void ScoreEvening(const GameState& game, const Settings& settings, const std::vector<Player>& players,
                  EveningResults& results, int fromTurn) {
  const auto turns = static_cast<std::size_t>(game.turnCount);
  if (results.tops.size() != turns) {
    results.tops.assign(turns, {});
    fromTurn = 0;
  }
  fromTurn = std::max(fromTurn, 0);
  results.answers.resize(players.size());
  std::vector<bool> whole(players.size());
  for (std::size_t p = 0; p < players.size(); ++p) {
    whole[p] = results.answers[p].size() != turns;
    if (whole[p]) results.answers[p].assign(turns, {});
  }
  const bool anyWhole = std::find(whole.begin(), whole.end(), true) != whole.end();
  AnswerBoard board;
  for (std::size_t t = 0; t < turns; ++t) {
    const int turn = static_cast<int>(t);
    const bool changed = turn >= fromTurn;
    if (!changed && !anyWhole) continue;
    if (changed) results.tops[t] = AnalyseTurnTop(game, settings, turn);
    PrepareAnswerBoard(game, settings, board, turn);
    for (std::size_t p = 0; p < players.size(); ++p) {
      if (!changed && !whole[p]) continue;
      results.answers[p][t] = JudgeAnswer(game, board, AnswerCell(players[p], turn), results.tops[t]);
    }
  }
}

void SetAnswerCell(Player& player, int turn, std::string text) {
  if (turn < 0) return;
  const auto index = static_cast<std::size_t>(turn);
  if (player.answers.size() <= index) player.answers.resize(index + 1);
  player.answers[index] = std::move(text);
}

void DeleteTurnAnswers(std::vector<Player>& players, int turn) {
  if (turn < 0) return;
  for (Player& player : players) {
    if (static_cast<std::size_t>(turn) < player.answers.size()) player.answers.erase(player.answers.begin() + turn);
  }
}

void InsertTurnAnswers(std::vector<Player>& players, int turn) {
  if (turn < 0) return;
  for (Player& player : players) {
    if (static_cast<std::size_t>(turn) < player.answers.size()) {
      player.answers.insert(player.answers.begin() + turn, std::string());
    }
  }
}

}  // namespace rasterbok
