#include "engine/answers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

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

// An answer cell as read, its word pointing into the cell's text; the square counted from 0.
struct SlipText {
  ParsedAnswer::Kind kind = ParsedAnswer::Kind::None;
  WordAt move;
  std::optional<int> decidedScore;
};

// Reads "A8v" / "A8H" (column, row, direction), "8A" (horizontal) or "A8" (vertical).
bool ReadSquare(std::string_view token, WordAt& move) {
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
    move.row = row - 1;
    move.column = column - 1;
    move.horizontal = horizontal;
    return true;
  }
  const int column = ColumnOf(token.back());
  const int row = RowNumber(token.substr(0, token.size() - 1));
  if (column == 0 || row == 0) return false;
  move.row = row - 1;
  move.column = column - 1;
  move.horizontal = true;
  return true;
}

// The slip as most are written, "WORD A8v": letters, one space and the square as column, row and
// direction letter or none, up to the end. Read in one pass; false for anything else, which the
// general reader then reads as it always does.
bool ReadPlainMove(std::string_view text, WordAt& move) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  while (p != end && ClassOf(*p) == LetterCharacter) ++p;
  if (p == begin || end - p < 3 || *p != ' ') return false;
  const char* const word = begin;
  const auto wordLength = static_cast<std::size_t>(p - begin);
  const int column = ColumnOf(p[1]);
  if (column == 0 || !IsDigit(p[2])) return false;
  int row = p[2] - '0';
  p += 3;
  if (p != end && IsDigit(*p)) row = row * 10 + (*p++ - '0');
  bool horizontal = false;
  if (p != end) {
    // Setting the case bit makes 'H' 'h' and 'V' 'v', and no other character either of them.
    const char direction = static_cast<char>(*p++ | 0x20);
    if (direction != 'h' && direction != 'v') return false;
    horizontal = direction == 'h';
  }
  if (p != end || row < 1 || row > BoardSize) return false;
  move.word = std::string_view(word, wordLength);
  move.row = row - 1;
  move.column = column - 1;
  move.horizontal = horizontal;
  return true;
}

// ParseAnswer without copying the word.
SlipText ReadSlip(std::string_view text) {
  SlipText slip;
  if (ReadPlainMove(text, slip.move)) {
    slip.kind = ParsedAnswer::Kind::Move;
    return slip;
  }
  Tokens tokens = SplitTokens(text);
  if (tokens.count == 0) return slip;
  if (tokens.count < TokenLimit) {
    if (std::optional<int> decided = DecidedScore(tokens.items[tokens.count - 1].Text())) {
      slip.decidedScore = decided;
      if (--tokens.count == 0) {
        slip.kind = ParsedAnswer::Kind::ScoreOnly;
        return slip;
      }
    }
    if (tokens.count == 2) {
      const bool wordFirst = tokens.items[0].letters;
      const Token& word = wordFirst ? tokens.items[0] : tokens.items[1];
      const Token& square = wordFirst ? tokens.items[1] : tokens.items[0];
      if (word.letters && ReadSquare(square.Text(), slip.move)) {
        slip.kind = ParsedAnswer::Kind::Move;
        slip.move.word = word.Text();
        return slip;
      }
    }
  }
  // The same object on every path, so that it is built in place.
  slip = SlipText{};
  slip.kind = ParsedAnswer::Kind::Unreadable;
  return slip;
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

// Whether grid has a tile on exactly the squares where scratch has one, each of the same letter:
// then the move check reads on grid what it reads on scratch. Both replays lay tiles only on the
// squares of the earlier turns' words, so those squares are the ones compared.
bool GridHoldsScratch(const GameState& game, int turn, const GameState& grid, const ScratchBoard& scratch) {
  const int earlier = std::clamp(turn, 0, MaxTurns);
  const auto same = [&](int row, int column) {
    const char tile = scratch.squares[(row - 1) * BoardSize + column - 1];
    const GridCell& cell = grid.generator.grid[row][column];
    return (tile == '\0') == (cell.empty != 0) && (tile == '\0' || cell.letter == LetterCode(tile));
  };
  for (int t = 0; t < earlier; ++t) {
    if (!EachSquareOfTurn(game.turns[t], same)) return false;
  }
  return true;
}

// PremiumAt of every square as the two multipliers it stands for, so that scoring a tile takes
// no branch: a new tile's value times letter, its word times word.
struct SquarePremium {
  std::uint8_t letter = 1;
  std::uint8_t word = 1;
};

// Square by square, row after row (row * BoardSize + column, from 0), so that a word's squares
// are read one step apart in either direction.
constexpr auto Premiums = [] {
  std::array<SquarePremium, SquareCount> premiums{};
  for (int row = 0; row < BoardSize; ++row) {
    for (int column = 0; column < BoardSize; ++column) {
      const int m = detail::kPremiumLayout[row][column];
      premiums[static_cast<std::size_t>(row * BoardSize + column)] =
          m >= 0 ? SquarePremium{static_cast<std::uint8_t>(m), 1} : SquarePremium{1, static_cast<std::uint8_t>(-m)};
    }
  }
  return premiums;
}();

// The rack's tiles in bytes, for the walk's copy; false when a count does not fit in one (a rack
// far longer than any real one), which the walk then leaves to the check.
bool CountRackTiles(const LetterArray& counts, RackTiles& tiles) {
  tiles.fill(0);
  for (int kind = 0; kind < LetterKinds; ++kind) {
    if (counts[kind] > std::numeric_limits<std::int8_t>::max()) return false;
    tiles[kind] = static_cast<std::int8_t>(counts[kind]);
  }
  return true;
}

bool InWordList(const GameState& game, const std::uint8_t* codes, int length) {
  return game.wordList && LookupWord(*game.wordList, codes, length);
}

// What the walk of a slip found: sound, with its score, or left to the check.
struct WalkedSlip {
  bool sound = false;
  int score = 0;
};

// Whether the cross word of letters is in the list, looked up once for each cell, direction and
// letter of board's preparation.
bool CrossWordFound(const GameState& game, AnswerBoard& board, const GridCell* cell, bool across,
                    const std::uint8_t* letters, int length, std::uint8_t code) {
  const auto index = static_cast<std::size_t>(cell - &board.grid.generator.grid[0][0]);
  AnswerBoard::CrossWordsSeen& seen = board.crossWordsSeen[across ? 1 : 0][index];
  if (seen.preparation != board.preparation) seen = {board.preparation, 0, 0};
  const std::uint32_t bit = std::uint32_t{1} << code;
  if ((seen.lookedUp & bit) == 0) {
    seen.lookedUp |= bit;
    if (InWordList(game, letters, length)) seen.found |= bit;
  }
  return (seen.found & bit) != 0;
}

// The cross word made by a new tile of code on cell, Across cells apart from one to the next:
// the values of its other tiles, or -1 when the word is not in the list.
template <int Across>
[[gnu::noinline]] std::int64_t CrossWordValues(const GameState& game, AnswerBoard& board, const GridCell* cell,
                                               std::uint8_t code) {
  const GridCell* q = cell;
  while (!(q - Across)->empty) q -= Across;
  std::uint8_t cross[BoardSize];
  int length = 0;
  std::int64_t values = 0;
  for (; q != cell; q += Across) {
    cross[length++] = q->letter;
    values += q->value;
  }
  cross[length++] = code;
  for (q = cell + Across; !q->empty; q += Across) {
    cross[length++] = q->letter;
    values += q->value;
  }
  return CrossWordFound(game, board, cell, Across == 1, cross, length, code) ? values : -1;
}

// WalkSlip along a row (Horizontal) or a column of the grid, from cell: the direction a
// template argument, so that the steps along the word, across it and through the premiums are
// constants.
template <bool Horizontal>
WalkedSlip WalkLine(const GameState& game, AnswerBoard& board, std::string_view word, const GridCell* cell,
                    const SquarePremium* premium) {
  // Along the word one cell (a row) or one grid row (a column) at a time; the grid's empty
  // border ends every walk across and lies before the first square and after the last.
  constexpr int Along = Horizontal ? 1 : GridSize;
  constexpr int Across = Horizontal ? GridSize : 1;
  constexpr int PremiumStep = Horizontal ? 1 : BoardSize;
  const int length = static_cast<int>(word.size());
  if (!(cell - Along)->empty || !(cell + length * Along)->empty) return {};
  const LetterArray& values = board.grid.letterTable.values;
  RackTiles onRack = board.rackTiles;
  std::uint8_t codes[MaxWordLength];
  std::int64_t wordSum = 0;
  std::int64_t crossTotal = 0;
  std::int64_t wordMultiplier = 1;
  int tilesLaid = 0;
  bool crossed = false;
  for (int i = 0; i < length; ++i, cell += Along, premium += PremiumStep) {
    const char ch = word[static_cast<std::size_t>(i)];
    if (ClassOf(ch) != LetterCharacter) return {};
    const auto code = static_cast<std::uint8_t>(LetterCode(ch));
    codes[i] = code;
    if (!cell->empty) {
      if (cell->letter != code) return {};
      wordSum += cell->value;
      continue;
    }
    // A letter in lower case is a blank, which is kind 0.
    const int kind = IsLowerLetter(ch) ? 0 : code;
    if (onRack[kind] <= 0) return {};
    --onRack[kind];
    ++tilesLaid;
    const std::int64_t v = values[kind] * premium->letter;
    wordMultiplier *= premium->word;
    wordSum += v;
    // Most new tiles have no neighbour across the word: one test for both sides.
    if (((cell - Across)->empty & (cell + Across)->empty) != 0) continue;
    const std::int64_t crossValues = CrossWordValues<Across>(game, board, cell, code);
    if (crossValues < 0) return {};
    crossTotal += (crossValues + v) * premium->word;
    crossed = true;
  }
  // A tile already on the board or a cross word connects the word to the others.
  const bool connected = tilesLaid != length || crossed;
  if ((!connected && board.turn != 0) || tilesLaid == 0 || !InWordList(game, codes, length)) return {};
  std::int64_t score = wordMultiplier * wordSum + crossTotal;
  if (tilesLaid == RackSize) score += ZevenzetBonus;
  return WalkedSlip{true, static_cast<std::int32_t>(score)};
}

// A slip of the common kind judged in one walk along its line of board.grid: the squares before
// and after it, each letter against the tile lying there or the rack, the cross words and the
// word itself looked up from their letter codes, and the score summed as ScoreMove sums it. Sound
// only where CheckOnBoard finds no fault; anything else is left to it, for its message.
WalkedSlip WalkSlip(const GameState& game, AnswerBoard& board, const WordAt& move) {
  const int length = static_cast<int>(move.word.size());
  // The grid counts rows and columns from 1.
  const int line = (move.horizontal ? move.row : move.column) + 1;
  const int start = (move.horizontal ? move.column : move.row) + 1;
  if (!board.walkGrid || length < 2 || line < 1 || line > BoardSize || start < 1 || start + length - 1 > BoardSize) {
    return {};
  }
  // The first word covers the centre square and needs no tile to connect to.
  if (board.turn == 0 && (line != CentreRow || start > CentreRow || start + length - 1 < CentreRow)) return {};
  const auto& grid = board.grid.generator.grid;
  // The premiums are counted from 0, as the table is.
  if (move.horizontal) {
    return WalkLine<true>(game, board, move.word, &grid[line][start],
                          &Premiums[static_cast<std::size_t>((line - 1) * BoardSize + start - 1)]);
  }
  return WalkLine<false>(game, board, move.word, &grid[start][line],
                         &Premiums[static_cast<std::size_t>((start - 1) * BoardSize + line - 1)]);
}

}  // namespace

ParsedAnswer ParseAnswer(std::string_view text) {
  const SlipText slip = ReadSlip(text);
  ParsedAnswer answer;
  answer.kind = slip.kind;
  answer.decidedScore = slip.decidedScore;
  if (slip.kind == ParsedAnswer::Kind::Move) {
    answer.word.assign(slip.move.word);
    answer.row = slip.move.row + 1;
    answer.column = slip.move.column + 1;
    answer.horizontal = slip.move.horizontal;
  }
  return answer;
}

void PrepareAnswerBoard(const GameState& game, const Settings& settings, AnswerBoard& board, int turn) {
  board.turn = turn;
  // A new number leaves every cross word seen before unknown; when the count runs round, the
  // entries are cleared so that none holds for the new number.
  if (++board.preparation == 0) {
    board.crossWordsSeen = {};
    board.preparation = 1;
  }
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
  board.walkGrid = false;
  if (!board.earlierFault.empty()) return;
  const bool hasTurn = turn >= 0 && turn < MaxTurns;
  board.rack = CheckRack(hasTurn ? game.turns[turn].rack : std::string(), board.counts, settings.blankSymbol);
  board.walkGrid = hasTurn && board.rack.message.empty() && GridHoldsScratch(game, turn, board.grid, board.scratch) &&
                   CountRackTiles(board.rack.rackCounts, board.rackTiles);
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

namespace {

// A move that the walk leaves, judged by the check itself, for its message, and scored by
// ScoreMove when sound: apart from the walk, so that the walk's common path stays small.
[[gnu::noinline]] void JudgeByCheck(const GameState& game, AnswerBoard& board, const WordAt& move,
                                    AnswerResult& result) {
  result.message = CheckOnBoard(game, board, move);
  if (!result.message.empty()) {
    result.refused = true;
    return;
  }
  // Sound: the word lies on the board, at most 15 squares long.
  const int length = static_cast<int>(move.word.size());
  std::uint8_t codes[MaxWordLength];
  std::uint8_t blankFlags[MaxWordLength];
  for (int i = 0; i < length; ++i) {
    blankFlags[i] = IsLowerLetter(move.word[i]) ? 1 : 0;
    codes[i] = static_cast<std::uint8_t>(LetterCode(move.word[i]));
  }
  const int line = (move.horizontal ? move.row : move.column) + 1;
  const int start = (move.horizontal ? move.column : move.row) + 1;
  result.score = ScoreMove(board.grid, WordOnLine{move.horizontal, line, start + length - 1, length, codes, blankFlags}).score;
}

// CheckAndScoreMove of a move read from a slip; the result's kind is the caller's.
AnswerResult JudgeMove(const GameState& game, AnswerBoard& board, const WordAt& move) {
  AnswerResult result;
  if (const WalkedSlip walked = WalkSlip(game, board, move); walked.sound) {
    result.score = walked.score;
  } else {
    JudgeByCheck(game, board, move, result);
  }
  return result;
}

}  // namespace

AnswerResult CheckAndScoreMove(const GameState& game, [[maybe_unused]] const Settings& settings, AnswerBoard& board,
                               const ParsedAnswer& answer) {
  AnswerResult result =
      JudgeMove(game, board, WordAt{answer.word, answer.row - 1, answer.column - 1, answer.horizontal});
  result.kind = answer.kind;
  return result;
}

AnswerResult JudgeAnswer(const GameState& game, [[maybe_unused]] const Settings& settings, AnswerBoard& board,
                         std::string_view cell, const TurnTop& top) {
  const SlipText slip = ReadSlip(cell);
  AnswerResult result = slip.kind == ParsedAnswer::Kind::Move ? JudgeMove(game, board, slip.move) : AnswerResult{};
  if (slip.kind == ParsedAnswer::Kind::Unreadable) {
    result.refused = true;
    result.message = UnreadableAnswerMessage;
  }
  result.kind = slip.kind;
  if (slip.decidedScore) result.score = *slip.decidedScore;
  result.top = top.top;
  result.reachedTop = slip.kind != ParsedAnswer::Kind::None && result.score >= top.top &&
                      (!result.refused || slip.decidedScore.has_value());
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
      results.answers[p][t] = JudgeAnswer(game, settings, board, AnswerCell(players[p], turn), results.tops[t]);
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
