/*
 * Finds moves by exhaustive search. ReferenceMoves takes both directions, every line and every run
 * of two or more squares with no tile directly before or after it, and builds a Placement for each
 * run. TryWords drops the words that clash with tiles on the board, that the rack cannot spell or
 * that form an unlisted cross word. For a word that passes, Assign recurses over the empty squares
 * and appends one scored move for each way of using real tiles and blanks. All placements append
 * to one vector, which is sorted before it is returned.
 */
#include "tests/support/reference_generator.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace rasterbok {
namespace {

struct Cell {
  int row;
  int column;
};

bool OnBoard(int row, int column) { return row >= 1 && row <= BoardSize && column >= 1 && column <= BoardSize; }

// Squares off the board count as unoccupied, so callers may probe one step past any edge. OnBoard
// must come first, as it keeps such squares away from SquareIndex.
bool Occupied(const Board& board, int row, int column) {
  return OnBoard(row, column) && board[SquareIndex(row, column)].letter != '?';
}

char UpperLetterAt(const Board& board, int row, int column) {
  // The low five bits number a letter the same in both cases: 'e' & 31 is 5, and 'A' + 5 - 1 is
  // 'E'.
  return static_cast<char>('A' + (board[SquareIndex(row, column)].letter & 31) - 1);
}

// One placement being filled: its squares, which of them are empty, and the rest of the search.
struct Placement {
  // The references tie a Placement to the arguments and the move vector of the running
  // ReferenceMoves call.
  const Board& board;
  const ReferenceWords& words;
  const LetterTable& table;
  const LetterArray& rack;
  bool horizontal;
  std::vector<Cell> cells;
  std::vector<Move>& out;

  // The word across the line through an empty cell with letter in it; empty when no tile is
  // beside the cell across the line. Its existing tiles' values go to existingSum.
  std::string CrossWord(Cell cell, char letter, std::int64_t& existingSum) const {
    const int dRow = horizontal ? 1 : 0;
    const int dColumn = horizontal ? 0 : 1;
    existingSum = 0;
    if (!Occupied(board, cell.row - dRow, cell.column - dColumn) &&
        !Occupied(board, cell.row + dRow, cell.column + dColumn)) {
      return std::string();
    }
    int r = cell.row;
    int c = cell.column;
    // Backs up to the first tile of the cross word; with no tile before the cell, r and c stay on
    // it and the next loop adds nothing.
    while (Occupied(board, r - dRow, c - dColumn)) {
      r -= dRow;
      c -= dColumn;
    }
    std::string word;
    for (; r != cell.row || c != cell.column; r += dRow, c += dColumn) {
      word += UpperLetterAt(board, r, c);
      existingSum += board[SquareIndex(r, c)].value;
    }
    word += letter;
    for (r += dRow, c += dColumn; Occupied(board, r, c); r += dRow, c += dColumn) {
      word += UpperLetterAt(board, r, c);
      existingSum += board[SquareIndex(r, c)].value;
    }
    return word;
  }

  // The case of text tells blanks (lower case) from real tiles. Premiums count only under newly
  // laid tiles; tiles already on the board add their plain value.
  std::int32_t Score(const std::string& text) const {
    std::int64_t main = 0;
    std::int64_t crosses = 0;
    std::int64_t wordMultiplier = 1;
    int laid = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell cell = cells[i];
      if (Occupied(board, cell.row, cell.column)) {
        main += board[SquareIndex(cell.row, cell.column)].value;
        continue;
      }
      ++laid;
      const bool blank = text[i] >= 'a';
      // A positive premium multiplies the letter, a negative one the word: -2 gives a word factor
      // of 2 and a letter factor of 1.
      const int premium = PremiumAt(cell.row, cell.column);
      const int letterPremium = premium > 0 ? premium : 1;
      const int wordPremium = premium < 0 ? -premium : 1;
      const std::int64_t value = std::int64_t{table.values[blank ? 0 : (text[i] & 31)]} * letterPremium;
      main += value;
      wordMultiplier *= wordPremium;
      std::int64_t existing = 0;
      if (!CrossWord(cell, static_cast<char>(text[i] & ~32), existing).empty()) {
        // The new tile counts in its cross word too, with its letter premium, but only its own
        // square's word premium applies: tiles worth 3 and a new value of 4 on a double word add
        // 14.
        crosses += (existing + value) * wordPremium;
      }
    }
    std::int64_t score = main * wordMultiplier + crosses;
    // The bonus is added after the multiplication, so word premiums do not raise it.
    if (laid == RackSize) score += ZevenzetBonus;
    return static_cast<std::int32_t>(score);
  }

  // Chooses for each empty square, in order, a real tile or a blank for its letter.
  void Assign(std::string& text, std::size_t i, LetterArray& left) {
    if (i == cells.size()) {
      Move move;
      move.word = text;
      move.row = cells[0].row;
      move.column = 'A' + cells[0].column - 1;
      move.horizontal = horizontal;
      move.score = Score(text);
      out.push_back(move);
      return;
    }
    if (Occupied(board, cells[i].row, cells[i].column)) {
      Assign(text, i + 1, left);
      return;
    }
    const char upper = text[i];
    const int code = upper & 31;
    if (left[code] > 0) {
      --left[code];
      Assign(text, i + 1, left);
      ++left[code];
    }
    if (left[0] > 0) {
      --left[0];
      text[i] = static_cast<char>(upper | 32);
      Assign(text, i + 1, left);
      text[i] = upper;
      ++left[0];
    }
  }

  void TryWords() {
    for (const std::string& word : words.OfLength(cells.size())) {
      bool fits = true;
      for (std::size_t i = 0; i < cells.size() && fits; ++i) {
        if (Occupied(board, cells[i].row, cells[i].column)) {
          fits = UpperLetterAt(board, cells[i].row, cells[i].column) == word[i];
        }
      }
      if (!fits) continue;
      LetterArray need{};
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!Occupied(board, cells[i].row, cells[i].column)) ++need[word[i] & 31];
      }
      int shortage = 0;
      // Each letter the rack lacks costs a blank: needing E, E and T with a single E in the rack
      // is a shortage of 2.
      for (int k = 1; k < LetterKinds; ++k) shortage += std::max(0, need[k] - rack[k]);
      if (shortage > rack[0]) continue;
      // A blank spells the same cross word as a real tile, so one check per word holds for all its
      // assignments.
      for (std::size_t i = 0; i < cells.size() && fits; ++i) {
        if (Occupied(board, cells[i].row, cells[i].column)) continue;
        std::int64_t existing = 0;
        const std::string cross = CrossWord(cells[i], word[i], existing);
        fits = cross.empty() || words.Contains(cross);
      }
      if (!fits) continue;
      std::string text = word;
      LetterArray left = rack;
      Assign(text, 0, left);
    }
  }
};

}  // namespace

ReferenceWords::ReferenceWords(const std::vector<std::string>& words) {
  for (std::string word : words) {
    for (char& c : word) c = static_cast<char>(c & ~32);
    // The length limits keep the index inside byLength_. A repeated word, also one differing only
    // in case, is dropped, or its moves would come out twice.
    if (word.size() < 2 || word.size() > 15 || !set_.insert(word).second) continue;
    byLength_[word.size()].push_back(word);
  }
}

bool ReferenceOrder(const Move& a, const Move& b) {
  return std::tie(a.row, a.column, a.horizontal, a.word, a.score) <
         std::tie(b.row, b.column, b.horizontal, b.word, b.score);
}

std::vector<Move> ReferenceMoves(const Board& board, const ReferenceWords& words, const LetterTable& table,
                                 const LetterArray& rack, bool firstTurn) {
  std::vector<Move> moves;
  const int tiles = std::accumulate(rack.begin(), rack.end(), 0);
  for (bool horizontal : {true, false}) {
    for (int line = 1; line <= BoardSize; ++line) {
      auto cellAt = [&](int position) {
        return horizontal ? Cell{line, position} : Cell{position, line};
      };
      auto occupiedAt = [&](int position) {
        const Cell cell = cellAt(position);
        return Occupied(board, cell.row, cell.column);
      };
      for (int start = 1; start <= BoardSize; ++start) {
        // A tile just before the run would belong to the word, so the run must start earlier. At
        // start 1 the probe is off the board and passes.
        if (occupiedAt(start - 1)) continue;
        for (int end = start + 1; end <= BoardSize; ++end) {
          if (occupiedAt(end + 1)) continue;
          Placement placement{board, words, table, rack, horizontal, {}, moves};
          int empty = 0;
          bool touches = false;
          for (int p = start; p <= end; ++p) {
            const Cell cell = cellAt(p);
            placement.cells.push_back(cell);
            if (occupiedAt(p)) {
              touches = true;
              continue;
            }
            ++empty;
            // Looking across the line is enough: the squares at both ends are known to be empty,
            // and a tile inside the run has already set touches.
            touches = touches || (horizontal ? Occupied(board, cell.row - 1, cell.column) ||
                                                   Occupied(board, cell.row + 1, cell.column)
                                             : Occupied(board, cell.row, cell.column - 1) ||
                                                   Occupied(board, cell.row, cell.column + 1));
          }
          if (empty == 0 || empty > tiles) continue;
          if (firstTurn ? !(horizontal && line == CentreRow && start <= CentreColumn && end >= CentreColumn)
                        : !touches) {
            continue;
          }
          placement.TryWords();
        }
      }
    }
  }
  std::sort(moves.begin(), moves.end(), ReferenceOrder);
  return moves;
}

}  // namespace rasterbok
