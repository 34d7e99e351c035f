/*
 * Generates and ranks the moves of a turn by walking the word list's trie against the grid. A
 * first turn places rack words across the middle of row 8; a later turn computes the cross-checks,
 * then copies each row and each column into line_ and grows words around its anchors. Both routes
 * share TryTile, which takes tiles from rack_ and puts them back, and Record, which scores a
 * finished word and keeps it if it is good enough. Rank empties the slots into the result, so it
 * must run last.
 */
#include "tests/support/literal_generator.h"

#include <algorithm>
#include <climits>
#include <string>

namespace rasterbok {
namespace {

// Bit k of a check mask tells whether letter k (1 to 26) fits the word crossing in that direction.
// allowed is only filled in the copies on line_.
struct Cell {
  bool empty = true;
  std::uint8_t letter = 0;
  std::int32_t value = 0;
  std::uint32_t allowed = 0;
  std::uint32_t rowCheck = 0xFFFFFFFFu;
  std::uint32_t columnCheck = 0xFFFFFFFFu;
};

struct Slot {
  Move move;  // score 0: free
};

class Literal {
 public:
  Literal(const GameState& state, LiteralResult& result)
      : state_(state), result_(result), capacity_(std::clamp(state.topMoveCapacity, 1, 80)),
        slots_(capacity_), rack_(state.generator.rackCounts) {
    // Without a word list the searches start from node 0, which has no children, and yield no
    // moves.
    if (state.wordList) list_ = state.wordList.get();
    for (int r = 0; r < 17; ++r) {
      for (int c = 0; c < 17; ++c) {
        const GridCell& from = state.generator.grid[r][c];
        Cell& to = grid_[r][c];
        // The border of rows and columns 0 and 16 is forced empty, so scans for neighbouring tiles
        // stop there without a range test.
        to.empty = from.empty != 0 || r == 0 || c == 0 || r == 16 || c == 16;
        to.letter = from.letter;
        to.value = from.value;
        const bool onBoard = r >= 1 && r <= 15 && c >= 1 && c <= 15;
        to.rowCheck = to.columnCheck = onBoard ? 0xFFFFFFFFu : 0;
      }
    }
  }

  void FirstTurn() {
    horizontal_ = true;
    lineIndex_ = 8;
    FirstMoves(list_ ? list_->root : 0, false, 0);
    Rank();
  }

  void LaterTurn() {
    CrossChecks();
    // Rows come before columns, and lines go from 1 to 15. This order settles which of two equal
    // scores comes first.
    for (int pass = 0; pass < 2; ++pass) {
      horizontal_ = pass == 0;
      for (int index = 1; index <= 15; ++index) {
        lineIndex_ = index;
        for (int p = 0; p < 17; ++p) {
          const Cell& cell = horizontal_ ? grid_[index][p] : grid_[p][index];
          line_[p] = cell;
          // A horizontal word is crossed by vertical ones, so a row takes columnCheck, and a
          // column takes rowCheck.
          line_[p].allowed = horizontal_ ? cell.columnCheck : cell.rowCheck;
        }
        Line();
      }
    }
    Rank();
  }

 private:
  Node At(std::uint32_t i) const { return list_->nodes[i]; }

  bool Lookup(const std::uint8_t* codes, int length) const { return list_ && LookupWord(*list_, codes, length); }

  void CrossChecks() {
    std::uint8_t pattern[20];
    for (int r = 1; r <= 15; ++r) {
      for (int c = 1; c <= 15; ++c) {
        Cell& cell = grid_[r][c];
        if (!cell.empty) continue;
        // Left and right: rowCheck.
        int left = c;
        while (!grid_[r][left - 1].empty) --left;
        int right = c;
        while (!grid_[r][right + 1].empty) ++right;
        if (left != c || right != c) {
          int n = 0;
          for (int x = left; x <= right; ++x) pattern[n++] = grid_[r][x].letter;
          std::uint32_t mask = 0xFFFFFFFFu;
          for (unsigned k = 1; k <= 26; ++k) {
            // The candidate overwrites the empty square's place in the pattern: with tiles at
            // columns 5 and 7 and the gap at 6, it goes to index 1 of 3. A square without
            // neighbours keeps the full mask.
            pattern[c - left] = static_cast<std::uint8_t>(k);
            if (!Lookup(pattern, n)) mask &= ~(1u << k);
          }
          cell.rowCheck = mask;
        }
        // Above and below: columnCheck.
        int top = r;
        while (!grid_[top - 1][c].empty) --top;
        int bottom = r;
        while (!grid_[bottom + 1][c].empty) ++bottom;
        if (top != r || bottom != r) {
          int n = 0;
          for (int y = top; y <= bottom; ++y) pattern[n++] = grid_[y][c].letter;
          std::uint32_t mask = 0xFFFFFFFFu;
          for (unsigned k = 1; k <= 26; ++k) {
            pattern[r - top] = static_cast<std::uint8_t>(k);
            if (!Lookup(pattern, n)) mask &= ~(1u << k);
          }
          cell.columnCheck = mask;
        }
      }
    }
  }

  const Cell& OnLine(int p) const { return horizontal_ ? grid_[lineIndex_][p] : grid_[p][lineIndex_]; }

  std::int32_t Score(int length, int end) {
    const int start = end - length + 1;
    std::int64_t wordSum = 0, crossTotal = 0, wordMultiplier = 1;
    int tilesLaid = 0;
    for (int p = start; p <= end; ++p) {
      const Cell& cell = OnLine(p);
      if (!cell.empty) {
        // Tiles already on the board add their plain value; premiums count only under tiles laid
        // now.
        wordSum += cell.value;
        continue;
      }
      ++tilesLaid;
      const int i = p - start;
      // A blank is valued as entry 0 of the letter table, whatever letter it shows.
      const unsigned k = blank_[i] ? 0u : codes_[i];
      std::int64_t v = k <= 26 ? state_.letterTable.values[k] : 0;
      const int row = horizontal_ ? lineIndex_ : p;
      const int column = horizontal_ ? p : lineIndex_;
      // A positive premium multiplies the letter, a negative one the whole word by its absolute
      // value.
      const int m = PremiumAt(row, column);
      if (m >= 0) {
        v *= m;
      } else {
        wordMultiplier *= -m;
      }
      const int dr = horizontal_ ? 1 : 0, dc = horizontal_ ? 0 : 1;
      if (!grid_[row - dr][column - dc].empty || !grid_[row + dr][column + dc].empty) {
        std::int64_t crossSum = 0;
        for (int y = row - dr, x = column - dc; !grid_[y][x].empty; y -= dr, x -= dc) crossSum += grid_[y][x].value;
        for (int y = row + dr, x = column + dc; !grid_[y][x].empty; y += dr, x += dc) crossSum += grid_[y][x].value;
        // The crossing word gets the same premium. With neighbours worth 5 and a tile worth 4, a
        // premium of 3 gives 5 + 12 = 17 and one of -2 gives (5 + 4) * 2 = 18.
        crossTotal += (crossSum + v) * (m < 0 ? -m : 1);
      }
      wordSum += v;
    }
    std::int64_t score = wordMultiplier * wordSum + crossTotal;
    if (tilesLaid == 7) {
      result_.zevenzetFound = true;
      // Added after the word multiplier, so the bonus is never multiplied.
      score += 50;
    }
    return static_cast<std::int32_t>(score);
  }

  // endPlus1 is the position just after the word. Real tiles become capitals and blanks small
  // letters: code 1 gives A or a.
  void Record(int length, int endPlus1) {
    if (length < 2) return;
    Move move;
    for (int i = 0; i < length; ++i) move.word += static_cast<char>(blank_[i] ? codes_[i] | 96 : codes_[i] | 64);
    const int start = endPlus1 - length;
    move.horizontal = horizontal_;
    move.row = horizontal_ ? lineIndex_ : start;
    move.column = 64 + (horizontal_ ? start : lineIndex_);
    move.score = Score(length, endPlus1 - 1);
    int weakest = -1;
    std::int32_t lowest = 99999;
    // Slots fill from the front, so the first free one ends the scan. Among equal lowest scores
    // the earliest slot is replaced, and a move that only equals the lowest is not stored.
    for (int i = 0; i < capacity_; ++i) {
      if (slots_[i].move.score < lowest) {
        lowest = slots_[i].move.score;
        weakest = i;
      }
      if (slots_[i].move.score == 0) break;
    }
    if (weakest >= 0 && move.score > lowest) slots_[weakest].move = move;
    // Columns run from 65, so row 8, column 72 lands at 7 * 15 + 7 = 112. This list takes moves
    // that found no slot as well.
    if (capacity_ > 1) result_.squareMoves[(move.row - 1) * 15 + (move.column - 65)].push_back(move);
  }

  void Rank() {
    for (int pass = 0; pass < capacity_; ++pass) {
      // Starting at 1 keeps free and already emptied slots, which score 0, out of the result.
      // Equal scores leave in slot order within one pass.
      std::int32_t best = 1;
      for (const Slot& slot : slots_) best = std::max(best, slot.move.score);
      for (Slot& slot : slots_) {
        if (slot.move.score >= best) {
          result_.bestMoves.push_back(slot.move);
          slot.move.score = 0;
        }
      }
    }
  }

  // Lays letter k at word position depth as a real tile, then as a blank where that is allowed,
  // calling next() for each.
  template <typename Next>
  void TryTile(unsigned k, int depth, Next next) {
    // Entry 0 of the rack counts the blanks. Every count is restored after next(), so sibling
    // letters start from the same rack.
    if (rack_[k] < 1 && rack_[0] < 1) return;
    const bool real = rack_[k] >= 1;
    const unsigned used = real ? k : 0;
    blank_[depth] = !real;
    --rack_[used];
    codes_[depth] = static_cast<std::uint8_t>(k);
    next();
    ++rack_[used];
    codes_[depth] = 0;
    if (real && rack_[0] >= 1) {
      blank_[depth] = true;
      --rack_[0];
      codes_[depth] = static_cast<std::uint8_t>(k);
      next();
      ++rack_[0];
      codes_[depth] = 0;
    }
  }

  void FirstMoves(Node node, bool isWord, int depth) {
    if (isWord) {
      // Tries each position that covers square 8: a word of 3 letters ends at 8, 9 or 10 and so
      // starts at 6, 7 or 8.
      for (int endPlus1 = 9; endPlus1 <= depth + 8; ++endPlus1) Record(depth, endPlus1);
    }
    // The child index begins at bit 8, so a node below 256 has no children.
    if (depth >= 7 || node < 256) return;
    for (std::uint32_t i = NodeFirstChild(node);; ++i) {
      const Node child = At(i);
      TryTile(NodeLetter(child), depth, [&] { FirstMoves(child, NodeEndOfWord(child), depth + 1); });
      if (NodeLastSibling(child)) break;
    }
  }

  // Moves node on to the matching child; on failure node is left as it was.
  bool FindChild(Node& node, unsigned letter) const {
    if (node < 256) return false;
    for (std::uint32_t i = NodeFirstChild(node);; ++i) {
      if (NodeLetter(At(i)) == letter) {
        node = At(i);
        return true;
      }
      if (NodeLastSibling(At(i))) return false;
    }
  }

  void Line() {
    int previousAnchor = 0;
    for (int p = 1; p <= 15; ++p) {
      if (!line_[p].empty) continue;
      const bool across = horizontal_ ? !grid_[lineIndex_ - 1][p].empty || !grid_[lineIndex_ + 1][p].empty
                                      : !grid_[p][lineIndex_ - 1].empty || !grid_[p][lineIndex_ + 1].empty;
      // An empty square is an anchor only if it touches a tile, along the line or across it.
      if (line_[p - 1].empty && line_[p + 1].empty && !across) continue;
      anchor_ = p;
      // Tiles directly before the anchor are the only possible left part, so they are followed
      // through the trie instead of being drawn from the rack.
      if (!line_[p - 1].empty) {
        int start = p - 1;
        while (!line_[start - 1].empty) --start;
        Node node = list_ ? list_->root : 0;
        bool found = true;
        int n = 0;
        for (int q = start; q < p; ++q, ++n) {
          codes_[n] = line_[q].letter;
          blank_[n] = false;
          if (!FindChild(node, line_[q].letter)) {
            found = false;
            break;
          }
        }
        if (found && node >= 256) ExtendRight(node, false, p, n);
      } else {
        // The left part may use only the squares since the previous anchor, so no move is found
        // twice: anchors at 4 and 8 leave 3 squares. None of these touches a tile, which is why
        // LeftPart needs no cross-check.
        LeftPart(list_ ? list_->root : 0, false, p - previousAnchor - 1, 0);
      }
      previousAnchor = p;
    }
  }

  void LeftPart(Node node, bool isWord, int limit, int length) {
    // Each left part is extended before it grows longer. Its letters fill codes_ from 0, and the
    // board position follows from the word's end in Record.
    ExtendRight(node, isWord, anchor_, length);
    if (limit < 1 || node < 256) return;
    for (std::uint32_t i = NodeFirstChild(node);; ++i) {
      const Node child = At(i);
      TryTile(NodeLetter(child), length, [&] { LeftPart(child, NodeEndOfWord(child), limit - 1, length + 1); });
      if (NodeLastSibling(child)) break;
    }
  }

  void ExtendRight(Node node, bool isWord, int position, int length) {
    // Tiles in the way must be taken into the word first, or it could be recorded while another
    // tile follows directly.
    while (!line_[position].empty) {
      if (!FindChild(node, line_[position].letter)) return;
      codes_[length] = line_[position].letter;
      blank_[length] = false;
      ++length;
      ++position;
      isWord = NodeEndOfWord(node);
    }
    // Moving past the anchor, an empty square, proves that a tile was laid on it.
    if (isWord && position != anchor_) Record(length, position);
    if (position >= 16 || node < 256) return;
    const std::uint32_t allowed = line_[position].allowed;
    for (std::uint32_t i = NodeFirstChild(node);; ++i) {
      const Node child = At(i);
      const unsigned k = NodeLetter(child);
      if (allowed >> k & 1u) {
        TryTile(k, length, [&] { ExtendRight(child, NodeEndOfWord(child), position + 1, length + 1); });
      }
      if (NodeLastSibling(child)) break;
    }
  }

  const GameState& state_;
  LiteralResult& result_;
  const WordList* list_ = nullptr;
  int capacity_;
  std::vector<Slot> slots_;
  std::array<std::int32_t, 27> rack_;
  Cell grid_[17][17];
  Cell line_[17];
  bool horizontal_ = true;
  int lineIndex_ = 0;
  int anchor_ = 0;
  std::uint8_t codes_[16] = {};
  bool blank_[16] = {};
};

}  // namespace

LiteralResult LiteralGenerate(const GameState& state, bool firstTurn) {
  LiteralResult result;
  Literal literal(state, result);
  if (firstTurn) {
    literal.FirstTurn();
  } else {
    literal.LaterTurn();
  }
  return result;
}

}  // namespace rasterbok
