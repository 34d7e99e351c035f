/*
 * Rebuilds a game position by replaying its turns on an emptied board with a refilled bag, then
 * lists and ranks moves for the turn in progress when its rack is full. Two pictures of the board
 * are kept in step: the generator grid, on which words are scored and laid, and the board squares,
 * filled afterwards from the text that laying returns. LayTiles does all the laying, changing grid
 * and bag together, whether for a full replay or for a caller that wants just the grid. Rack
 * counts and cross checks come after the replay, because the replay starts by resetting the grid
 * they belong to.
 */
#include "engine/analysis.h"

#include <algorithm>
#include <cstdio>

#include "engine/generator.h"
#include "engine/replay_check.h"

namespace rasterbok {
namespace {

// A word character laid as a blank: lower case, that is "a" or above.
bool IsBlankInWord(char c) { return static_cast<unsigned char>(c) >= 'a'; }

// The bag's count of a letter code, or nothing for a code that names no tile kind.
std::int32_t* BagEntry(Bag& bag, int code) { return code >= 0 && code < LetterKinds ? &bag[code] : nullptr; }

// A code outside the table is worth 0, so callers may pass one without a range check of their own.
std::int32_t LetterValue(const LetterTable& table, int code) {
  return code >= 0 && code < LetterKinds ? table.values[code] : 0;
}

void SetTurnText(GameState& state, int row, int column, const std::string& text) {
  if (state.callbacks.setTurnListText) state.callbacks.setTurnListText(row, column, text);
}

std::string SquareText(int column, int row) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%d", ColumnLetter(column), row);
  return text;
}

// Whether replacing the first blank must wait for the next one (replaceFirstBlank off): a later
// blank stands for the same letter as the first blank while the bag holds just one such tile.
bool KeepFirstBlank(const std::string& word, const Bag& bag) {
  std::size_t first = 0;
  while (first < word.size() && !IsBlankInWord(word[first])) ++first;
  if (first == word.size()) return false;
  const int letter = LetterCode(word[first]);
  // With two or more such tiles every blank of this letter need not compete for the last one, and
  // with none there is nothing to exchange.
  if (letter >= LetterKinds || bag[letter] != 1) return false;
  for (std::size_t i = first + 1; i < word.size(); ++i) {
    if (IsBlankInWord(word[i]) && LetterCode(word[i]) == letter) return true;
  }
  return false;
}

// A word that runs off the board, or a position outside it, stops the replay.
bool StopsReplay(const Turn& turn) {
  const int length = static_cast<int>(turn.word.size());
  const int line = turn.horizontal ? turn.row : turn.column;
  const int start = turn.horizontal ? turn.column : turn.row;
  // The last square is start + length - 1: five letters from 11 end on 15 and fit, from 12 they
  // end on 16 and stop the replay.
  return start + length - 1 > BoardSize || start < 1 || line < 1 || line > BoardSize;
}

// LayWord's laying, its text made only for a caller that reads it (WithText): false where LayWord
// ends its text with "?".
template <bool WithText>
bool LayTiles(GameState& state, const Settings& settings, int row, int column, const std::string& word,
              bool horizontal, std::string& laid) {
  GeneratorState& g = state.generator;
  const int length = static_cast<int>(word.size());
  const int lastRow = horizontal ? row : row + length - 1;
  const int lastColumn = horizontal ? column + length - 1 : column;
  // The whole word is checked before the bag or grid is touched, since cellAt indexes the grid
  // without a check.
  if (length < 1 || row < 1 || column < 1 || lastRow > BoardSize || lastColumn > BoardSize) return false;
  auto cellAt = [&](int i) -> GridCell& { return horizontal ? g.grid[row][column + i] : g.grid[row + i][column]; };

  // Bag pass: the real tiles this word lays leave the bag.
  for (int i = 0; i < length; ++i) {
    if (!IsUpperLetter(word[i]) || !cellAt(i).empty) continue;
    // Letters on filled squares cost nothing, as their tiles left the bag in an earlier turn.
    // Running short ends the laying before any cell is written, with the counts lowered so far
    // left as they are.
    if (--state.bag[LetterCode(word[i])] < 0) return false;
  }

  // Decided after the bag pass, so the word's own real tiles are already gone. With two A's in the
  // bag, "aAa" leaves one: the first "a" then stays a blank and the second is exchanged for that
  // last tile.
  bool replaceNext = settings.replaceFirstBlank || !KeepFirstBlank(word, state.bag);
  for (int i = 0; i < length; ++i) {
    GridCell& cell = cellAt(i);
    const char c = word[i];
    const int code = LetterCode(c);
    if (!cell.empty) {
      // The text shows the letter lying on the square, not the one in word. A value of 0 marks a
      // blank: code 5 becomes "E" (69) with a value and "e" (101) without.
      if constexpr (WithText) laid += static_cast<char>(cell.value != 0 ? cell.letter | 64 : cell.letter | 96);
      continue;
    }
    if (!IsBlankInWord(c)) {
      cell.letter = static_cast<std::uint8_t>(code);
      cell.value = LetterValue(state.letterTable, code);
      if constexpr (WithText) laid += c;
    } else {
      bool keepBlank = !replaceNext;
      // The hold covers one blank; those after it may be exchanged again.
      replaceNext = true;
      std::int32_t* tiles = BagEntry(state.bag, code);
      if (!keepBlank && !state.blankStays && tiles && *tiles >= 1) {
        // The blank is exchanged for the real tile and stays in the bag.
        --*tiles;
        cell.letter = static_cast<std::uint8_t>(code);
        cell.value = LetterValue(state.letterTable, code);
        if constexpr (WithText) laid += TileCharacter(code);
      } else {
        if (state.bag[0] <= 0) return false;
        --state.bag[0];
        cell.letter = static_cast<std::uint8_t>(code);
        // The 0 is what later turns crossing this square read back as a lower-case letter.
        cell.value = 0;
        if constexpr (WithText) laid += BlankCharacter(code);
      }
    }
    cell.empty = 0;
  }
  return true;
}

// Replays the turns; returns the current turn.
int ReplayTurnList(GameState& state, const Settings& settings) {
  GeneratorState& g = state.generator;
  const int turnCount = state.turnCount;
  state.totalScore = 0;
  // "?" marks an empty square, and turnCount + 1 lies beyond every turn index, so it cannot be
  // mistaken for a turn that laid a tile.
  for (Square& square : state.board) square = Square{'?', 0, state.turnCount + 1};
  state.bag = state.letterTable.counts;
  ResetGrid(g);
  state.currentRackText.clear();
  int firstOpen = -1;
  int stoppedAt = -1;
  for (int t = 0; t < turnCount; ++t) {
    Turn& turn = state.turns[t];
    SetTurnText(state, t, 1, turn.rack);
    if (!turn.rack.empty()) {
      state.currentRackText = turn.rack;
    } else if (firstOpen == -1) {
      // A laid turn without a rack counts as open too, yet its word is still scored and laid
      // below.
      firstOpen = t;
    }
    if (!IsTurnLaid(turn)) {
      for (int column = 2; column <= 5; ++column) SetTurnText(state, t, column, std::string());
      if (firstOpen == -1) firstOpen = t;
      // An open turn does not end the replay: words of later turns still reach the board, the bag
      // and the total, while firstOpen keeps the earliest gap.
      continue;
    }
    state.currentRackText.clear();
    SetTurnText(state, t, 2, turn.word);
    if (state.callbacks.setTurnListText) {
      SetTurnText(state, t, 3, SquareText(turn.column, turn.row));
      SetTurnText(state, t, 4, turn.horizontal ? "H" : "V");
    }

    const int length = static_cast<int>(turn.word.size());
    const int line = turn.horizontal ? turn.row : turn.column;
    const int start = turn.horizontal ? turn.column : turn.row;
    const int end = start + length - 1;
    // Must precede the loop that fills the fixed arrays: a word that passes starts at 1 or later
    // and ends by 15, so it has at most 15 letters.
    if (StopsReplay(turn)) {
      stoppedAt = t;
      break;
    }
    std::uint8_t codes[MaxWordLength];
    std::uint8_t blankFlags[MaxWordLength];
    for (int i = 0; i < length; ++i) {
      blankFlags[i] = IsBlankInWord(turn.word[i]) ? 1 : 0;
      codes[i] = static_cast<std::uint8_t>(LetterCode(turn.word[i]));
    }
    // Scored before it is laid, while the grid holds just the earlier words and the new squares
    // are still empty. The blank flags come from the turn's own text, so a blank that LayWord then
    // exchanges for a tile is still passed to the scoring as a blank.
    const WordScore scored = ScoreMove(state, WordOnLine{turn.horizontal, line, end, length, codes, blankFlags});
    // A laid seven-tile word counts as one found, until an analysis of the current turn says anew.
    if (scored.zevenzet) state.zevenzetFound = true;
    const std::int32_t score = scored.score;
    // Added as unsigned numbers, so that an overflowing total wraps round instead of being
    // undefined behaviour.
    state.totalScore = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.totalScore) +
                                                 static_cast<std::uint32_t>(score));
    turn.score = score;

    const std::string laid = LayWord(state, settings, turn.row, turn.column, turn.word, turn.horizontal);
    for (std::size_t i = 0; i < laid.size(); ++i) {
      // A "?" in the result lays nothing: the square stays empty.
      if (laid[i] == '?') continue;
      const int row = turn.horizontal ? turn.row : turn.row + static_cast<int>(i);
      const int column = turn.horizontal ? turn.column + static_cast<int>(i) : turn.column;
      Square& square = state.board[SquareIndex(row, column)];
      // A square already filled keeps its letter, value and turnLaid, so a crossing tile stays
      // credited to the turn that first laid it.
      if (square.letter != '?') continue;
      square.letter = laid[i];
      square.value = IsUpperLetter(laid[i]) ? state.letterTable.values[LetterCode(laid[i])] : 0;
      square.turnLaid = t;
    }
    if (state.callbacks.boardChanged) state.callbacks.boardChanged();
    if (state.callbacks.setTurnListText) SetTurnText(state, t, 5, std::to_string(score));
  }
  if (state.callbacks.setTotalText) state.callbacks.setTotalText(std::to_string(state.totalScore));
  // The loop breaks at a stopping turn, so an open turn found is that turn or an earlier one and
  // takes precedence.
  if (firstOpen != -1) return firstOpen;
  if (stoppedAt != -1) return stoppedAt;
  return state.turnCount;
}

int ReplayTurns(GameState& state, const Settings& settings) {
  const int current = ReplayTurnList(state, settings);
#if RASTERBOK_CHECK_INVARIANTS
  AssertReplayConsistent(state);
#endif
  return current;
}

}  // namespace

void LoadRackCounts(GameState& state, const std::string& rack, char blankSymbol) {
  auto& counts = state.generator.rackCounts;
  counts.fill(0);
  for (char c : rack) {
    // Compared before the letter test, so the blank symbol wins whatever character it is. With "?"
    // as the symbol, "aB?" gives one each in counts[0], counts[1] and counts[2].
    if (c == blankSymbol) {
      ++counts[0];
      continue;
    }
    const char upper = IsLowerLetter(c) ? static_cast<char>(c - 'a' + 'A') : c;
    if (!IsUpperLetter(upper)) {
      if (state.callbacks.diagnostic) state.callbacks.diagnostic(std::string("Onbekende letter ") + c);
      return;
    }
    ++counts[LetterCode(upper)];
  }
}

void LayTurnsOnGrid(GameState& state, const Settings& settings) {
  ResetGrid(state.generator);
  LayTurnsOnEmptyGrid(state, settings);
}

// The grid must really be empty: a cell left filled would be taken for an earlier tile, so the new
// one would be neither written nor taken from the bag.
void LayTurnsOnEmptyGrid(GameState& state, const Settings& settings) {
  state.bag = state.letterTable.counts;
  for (int t = 0; t < state.turnCount; ++t) {
    const Turn& turn = state.turns[t];
    if (!IsTurnLaid(turn)) continue;
    // The same stop as in ReplayTurnList, so both leave the same grid. A word that LayTiles cannot
    // finish does not stop the turns after it.
    if (StopsReplay(turn)) break;
    std::string none;  // the text is not made: only the grid and the bag are read
    LayTiles<false>(state, settings, turn.row, turn.column, turn.word, turn.horizontal, none);
  }
}

int AnalyseTurns(GameState& state, const Settings& settings, BestMoveList& result) {
  // Made at the first analysis, even one that generates nothing, so that the copies a draw makes
  // for its threads share it.
  PrepareWordIndex(state);
  const int current = ReplayTurns(state, settings);
  // The two range tests come first because the third indexes turns with current, which equals
  // turnCount when no turn is open. A turn whose word runs off the board passes as well if its
  // rack is full.
  if (current >= state.turnCount || current >= MaxTurns || state.turns[current].rack.size() != RackSize) {
    return current;
  }
  LoadRackCounts(state, state.turns[current].rack, settings.blankSymbol);
  ClearSquareMoveLists(state);
  result.clear();
  state.currentTurn = current;
  bool zevenzet = false;
  if (current != 0) {
    ComputeCrossChecks(state);
    zevenzet = GenerateMoves(state, result);
  } else {
    // Unlike GenerateMoves, this call is not given the result list, so the ranking has to fill it
    // in a separate step.
    zevenzet = GenerateFirstMoves(state);
    RankTopMoves(state, result);
  }
  state.zevenzetFound = zevenzet;
  return current;
}

int AnalyseTurns(GameState& state, const Settings& settings) {
  return AnalyseTurns(state, settings, state.bestMoves);
}

int ReplayForRacks(GameState& state, const Settings& settings) {
  PrepareWordIndex(state);
  const int current = ReplayTurns(state, settings);
  if (current > 0 && current < state.turnCount && current < MaxTurns &&
      state.turns[current].rack.size() == RackSize) {
    PrepareLinesForRacks(state);
  }
  return current;
}

void ClearSquareMoveLists(GameState& state) {
  for (auto& list : state.squareMoves) list.clear();
}

void StandardRefresh(GameState& state, const Settings& settings) {
  // Emptied here as well because AnalyseTurns returns early without a full rack and would leave
  // the previous position's moves standing.
  ClearSquareMoveLists(state);
  state.bestMoves.clear();
  AnalyseTurns(state, settings);
}

void NewGame(GameState& state, const Settings& settings) {
  ClearGameTurns(state);
  if (state.callbacks.setTurnListText) {
    for (int t = 0; t < state.turnCount; ++t) {
      for (int column = 1; column <= 5; ++column) SetTurnText(state, t, column, std::string());
    }
  }
  ClearSquareMoveLists(state);
  state.bestMoves.clear();
  state.bag = state.letterTable.counts;
  ResetGrid(state.generator);
  AnalyseTurns(state, settings);
  // The replay calls this back once per laid word, so with every turn emptied the window would
  // otherwise not hear that the board is bare.
  if (state.callbacks.boardChanged) state.callbacks.boardChanged();
}

std::string LayWord(GameState& state, const Settings& settings, int row, int column,
                    const std::string& word, bool horizontal) {
  std::string laid;
  if (!LayTiles<true>(state, settings, row, column, word, horizontal, laid)) laid += '?';
  return laid;
}

std::string MoveEntryText(const Move& move) {
  char text[64];
  // A move holds its column as a character already, unlike a turn, whose column number goes
  // through ColumnLetter.
  std::snprintf(text, sizeof text, " %c%d%c %d", static_cast<char>(move.column), move.row,
                move.horizontal ? 'h' : 'v', move.score);
  return move.word + text;
}

std::vector<std::string> BestMoveEntries(const GameState& state, bool bestOnly) {
  const BestMoveList& moves = state.bestMoves;
  std::vector<std::string> entries;
  if (moves.empty()) return entries;
  const std::int32_t top = moves[0].score;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    std::string text = MoveEntryText(moves[i]);
    // Relies on the moves being sorted from the highest score down. Scores 30, 30, 24 mark the
    // second entry, and bestOnly ends there; with 30, 30 alone no lower score follows, so nothing
    // is marked and both are listed.
    if (i + 1 < moves.size() && moves[i].score == top && moves[i + 1].score != top) {
      entries.push_back(text + " ********");
      if (bestOnly) break;
    } else {
      entries.push_back(std::move(text));
    }
  }
  return entries;
}

}  // namespace rasterbok
