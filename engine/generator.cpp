#include "engine/generator.h"

#include <algorithm>
#include <climits>

namespace rasterbok {
namespace {

const Node NoNodes[1] = {0};

const Node* NodesOf(const GameState& state) {
  return state.wordList && !state.wordList->nodes.empty() ? state.wordList->nodes.data() : NoNodes;
}

Node RootOf(const GameState& state) { return state.wordList ? state.wordList->root : 0; }

GridCell& CellOnLine(GeneratorState& g, int position) {
  return g.horizontal ? g.grid[g.lineIndex][position] : g.grid[position][g.lineIndex];
}

// Sum of the values of the unbroken run of tiles from (row, column) onward in steps of
// (dRow, dColumn); the border ends every run.
std::int64_t RunValue(const GeneratorState& g, int row, int column, int dRow, int dColumn) {
  std::int64_t sum = 0;
  while (!g.grid[row][column].empty) {
    sum += g.grid[row][column].value;
    row += dRow;
    column += dColumn;
  }
  return sum;
}

class MoveBuilder {
 public:
  explicit MoveBuilder(GameState& state)
      : state_(state), g_(state.generator), nodes_(NodesOf(state)), capacity_(TopMoveCapacity(state)) {}

  void FirstMoves(Node node, bool isWord, int depth);
  void Line();

 private:
  void LeftPart(Node node, bool isWord, int limit, int length);
  void ExtendRight(Node node, bool isWord, int position, int length);
  void RecordMove(int length, int endPlus1);

  GameState& state_;
  GeneratorState& g_;
  const Node* nodes_;
  int capacity_;
  std::uint8_t codes_[MaxWordLength + 1] = {};
};

void MoveBuilder::FirstMoves(Node node, bool isWord, int depth) {
  if (isWord) {
    for (int endPlus1 = 9; endPlus1 <= depth + 8; ++endPlus1) RecordMove(depth, endPlus1);
  }
  if (depth >= RackSize || !NodeHasChildren(node)) return;
  for (std::uint32_t i = NodeFirstChild(node);; ++i) {
    const Node child = nodes_[i];
    const unsigned k = NodeLetter(child);
    auto& counts = g_.rackCounts;
    if (counts[k] >= 1 || counts[0] >= 1) {
      const bool real = counts[k] >= 1;
      const unsigned used = real ? k : 0;
      g_.blankFlags[depth] = real ? 0 : 1;
      --counts[used];
      codes_[depth] = static_cast<std::uint8_t>(k);
      FirstMoves(child, NodeEndOfWord(child), depth + 1);
      ++counts[used];
      codes_[depth] = 0;
      if (real && counts[0] >= 1) {
        g_.blankFlags[depth] = 1;
        --counts[0];
        codes_[depth] = static_cast<std::uint8_t>(k);
        FirstMoves(child, NodeEndOfWord(child), depth + 1);
        ++counts[0];
        codes_[depth] = 0;
      }
    }
    if (NodeLastSibling(child)) break;
  }
}

// Moves of the current line (g_.horizontal, g_.lineIndex), the line already copied.
void MoveBuilder::Line() {
  const Node root = RootOf(state_);
  int previousAnchor = 0;
  for (int p = 1; p <= BoardSize; ++p) {
    if (!g_.line[p].empty) continue;
    const bool acrossNeighbour = g_.horizontal
                                     ? !g_.grid[g_.lineIndex - 1][p].empty || !g_.grid[g_.lineIndex + 1][p].empty
                                     : !g_.grid[p][g_.lineIndex - 1].empty || !g_.grid[p][g_.lineIndex + 1].empty;
    if (g_.line[p - 1].empty && g_.line[p + 1].empty && !acrossNeighbour) continue;
    g_.anchor = p;
    if (!g_.line[p - 1].empty) {
      int start = p - 1;
      while (!g_.line[start - 1].empty) --start;
      Node node = root;
      bool found = true;
      int n = 0;
      for (int q = start; q < p && found; ++q, ++n) {
        codes_[n] = g_.line[q].letter;
        g_.blankFlags[n] = 0;
        found = false;
        if (!NodeHasChildren(node)) break;
        for (std::uint32_t i = NodeFirstChild(node);; ++i) {
          const Node child = nodes_[i];
          if (NodeLetter(child) == g_.line[q].letter) {
            node = child;
            found = true;
            break;
          }
          if (NodeLastSibling(child)) break;
        }
      }
      if (found && NodeHasChildren(node)) ExtendRight(node, false, p, n);
    } else {
      LeftPart(root, false, p - previousAnchor - 1, 0);
    }
    previousAnchor = p;
  }
}

void MoveBuilder::LeftPart(Node node, bool isWord, int limit, int length) {
  ExtendRight(node, isWord, g_.anchor, length);
  if (limit < 1 || !NodeHasChildren(node)) return;
  auto& counts = g_.rackCounts;
  for (std::uint32_t i = NodeFirstChild(node);; ++i) {
    const Node child = nodes_[i];
    const unsigned k = NodeLetter(child);
    if (counts[k] >= 1 || counts[0] >= 1) {
      const bool real = counts[k] >= 1;
      const unsigned used = real ? k : 0;
      g_.blankFlags[length] = real ? 0 : 1;
      --counts[used];
      codes_[length] = static_cast<std::uint8_t>(k);
      LeftPart(child, NodeEndOfWord(child), limit - 1, length + 1);
      ++counts[used];
      codes_[length] = 0;
      if (real && counts[0] >= 1) {
        g_.blankFlags[length] = 1;
        --counts[0];
        codes_[length] = static_cast<std::uint8_t>(k);
        LeftPart(child, NodeEndOfWord(child), limit - 1, length + 1);
        ++counts[0];
        codes_[length] = 0;
      }
    }
    if (NodeLastSibling(child)) break;
  }
}

void MoveBuilder::ExtendRight(Node node, bool isWord, int position, int length) {
  while (!g_.line[position].empty) {
    if (!NodeHasChildren(node)) return;
    const unsigned letter = g_.line[position].letter;
    bool found = false;
    for (std::uint32_t i = NodeFirstChild(node);; ++i) {
      const Node child = nodes_[i];
      if (NodeLetter(child) == letter) {
        node = child;
        found = true;
        break;
      }
      if (NodeLastSibling(child)) break;
    }
    if (!found) return;
    codes_[length] = static_cast<std::uint8_t>(letter);
    g_.blankFlags[length] = 0;
    ++length;
    ++position;
    isWord = NodeEndOfWord(node);
  }
  if (isWord && position != g_.anchor) RecordMove(length, position);
  if (position >= GridSize - 1 || !NodeHasChildren(node)) return;
  auto& counts = g_.rackCounts;
  const LetterMask allowed = g_.line[position].allowed;
  for (std::uint32_t i = NodeFirstChild(node);; ++i) {
    const Node child = nodes_[i];
    const unsigned k = NodeLetter(child);
    if ((counts[k] >= 1 || counts[0] >= 1) && (allowed >> k & 1u)) {
      const bool real = counts[k] >= 1;
      const unsigned used = real ? k : 0;
      g_.blankFlags[length] = real ? 0 : 1;
      --counts[used];
      codes_[length] = static_cast<std::uint8_t>(k);
      ExtendRight(child, NodeEndOfWord(child), position + 1, length + 1);
      ++counts[used];
      codes_[length] = 0;
      if (real && counts[0] >= 1) {
        g_.blankFlags[length] = 1;
        --counts[0];
        codes_[length] = static_cast<std::uint8_t>(k);
        ExtendRight(child, NodeEndOfWord(child), position + 1, length + 1);
        ++counts[0];
        codes_[length] = 0;
      }
    }
    if (NodeLastSibling(child)) break;
  }
}

void MoveBuilder::RecordMove(int length, int endPlus1) {
  if (length < 2) return;
  char word[MaxWordLength];
  for (int i = 0; i < length; ++i) {
    word[i] = static_cast<char>(g_.blankFlags[i] ? codes_[i] | 96 : codes_[i] | 64);
  }
  const int start = endPlus1 - length;
  const int row = g_.horizontal ? g_.lineIndex : start;
  const int column = 64 + (g_.horizontal ? start : g_.lineIndex);
  const std::int32_t score = ScoreMove(state_, codes_, length, endPlus1 - 1);

  TopMoveTable& table = g_.topMoves;
  int weakest = 0;
  std::int32_t lowest = INT_MAX;
  for (int i = 0; i < capacity_; ++i) {
    if (table.slots[i].score < lowest) {
      lowest = table.slots[i].score;
      weakest = i;
    }
    if (table.slots[i].score == 0) break;
  }
  if (score > lowest) {
    TopMoveSlot& slot = table.slots[weakest];
    std::copy(word, word + length, slot.word.begin());
    slot.length = static_cast<std::uint8_t>(length);
    slot.row = row;
    slot.column = column;
    slot.horizontal = g_.horizontal;
    slot.score = score;
  }
  if (capacity_ > 1) {
    state_.squareMoves[(row - 1) * BoardSize + (column - 65)].push_back(
        Move{std::string(word, length), row, column, g_.horizontal, score});
  }
}

}  // namespace

int TopMoveCapacity(const GameState& state) {
  return std::clamp(state.topMoveCapacity, 1, MaxTopMoveCapacity);
}

void FreeTopMoves(GeneratorState& generator) {
  for (TopMoveSlot& slot : generator.topMoves.slots) slot.score = 0;
  generator.topMoves.used = 0;
  generator.topMoves.weakest = 0;
}

std::int32_t ScoreMove(GameState& state, const std::uint8_t* codes, int length, int end) {
  GeneratorState& g = state.generator;
  const LetterArray& values = state.letterTable.values;
  const int start = end - length + 1;
  std::int64_t wordSum = 0;
  std::int64_t crossTotal = 0;
  std::int64_t wordMultiplier = 1;
  int tilesLaid = 0;
  for (int p = start; p <= end; ++p) {
    const GridCell& cell = CellOnLine(g, p);
    if (!cell.empty) {
      wordSum += cell.value;
      continue;
    }
    ++tilesLaid;
    const int i = p - start;
    const unsigned k = g.blankFlags[i] ? 0u : codes[i];
    std::int64_t v = k < LetterKinds ? values[k] : 0;
    const int row = g.horizontal ? g.lineIndex : p;
    const int column = g.horizontal ? p : g.lineIndex;
    const int m = PremiumAt(row, column);
    if (m >= 0) {
      v *= m;
    } else {
      wordMultiplier *= -m;
    }
    const int dRow = g.horizontal ? 1 : 0;
    const int dColumn = g.horizontal ? 0 : 1;
    const bool before = !g.grid[row - dRow][column - dColumn].empty;
    const bool after = !g.grid[row + dRow][column + dColumn].empty;
    if (before || after) {
      const std::int64_t crossSum = RunValue(g, row - dRow, column - dColumn, -dRow, -dColumn) +
                                    RunValue(g, row + dRow, column + dColumn, dRow, dColumn);
      crossTotal += (crossSum + v) * (m < 0 ? -m : 1);
    }
    wordSum += v;
  }
  std::int64_t score = wordMultiplier * wordSum + crossTotal;
  if (tilesLaid == RackSize) {
    state.zevenzetFound = true;
    score += ZevenzetBonus;
  }
  return static_cast<std::int32_t>(score);
}

void ComputeCrossChecks(GameState& state) {
  GeneratorState& g = state.generator;
  const WordList* list = state.wordList.get();
  std::uint8_t pattern[MaxWordLength + 2];
  for (int r = 1; r <= BoardSize; ++r) {
    for (int c = 1; c <= BoardSize; ++c) {
      GridCell& cell = g.grid[r][c];
      if (!cell.empty) continue;
      for (int across = 0; across < 2; ++across) {
        // across 0: the run left and right (rowCheck); 1: the run above and below (columnCheck).
        const int dRow = across ? 1 : 0;
        const int dColumn = across ? 0 : 1;
        int first = 0;
        while (!g.grid[r - (first + 1) * dRow][c - (first + 1) * dColumn].empty) ++first;
        int last = 0;
        while (!g.grid[r + (last + 1) * dRow][c + (last + 1) * dColumn].empty) ++last;
        if (first == 0 && last == 0) continue;
        int n = 0;
        for (int i = first; i >= 1; --i) pattern[n++] = g.grid[r - i * dRow][c - i * dColumn].letter;
        const int self = n++;
        for (int i = 1; i <= last; ++i) pattern[n++] = g.grid[r + i * dRow][c + i * dColumn].letter;
        LetterMask mask = AnyLetter;
        for (unsigned k = 1; k <= 26; ++k) {
          pattern[self] = static_cast<std::uint8_t>(k);
          if (!list || !LookupWord(*list, pattern, n)) mask &= ~(1u << k);
        }
        (across ? cell.columnCheck : cell.rowCheck) = mask;
      }
    }
  }
}

void GenerateFirstMoves(GameState& state) {
  GeneratorState& g = state.generator;
  FreeTopMoves(g);
  g.horizontal = true;
  g.lineIndex = CentreRow;
  MoveBuilder(state).FirstMoves(RootOf(state), false, 0);
}

void GenerateMoves(GameState& state, BestMoveList& result) {
  GeneratorState& g = state.generator;
  FreeTopMoves(g);
  MoveBuilder builder(state);
  for (int pass = 0; pass < 2; ++pass) {
    g.horizontal = pass == 0;
    for (int index = 1; index <= BoardSize; ++index) {
      g.lineIndex = index;
      for (int p = 0; p < GridSize; ++p) {
        const GridCell& cell = g.horizontal ? g.grid[index][p] : g.grid[p][index];
        LineCell& position = g.line[p];
        position.empty = cell.empty;
        position.letter = cell.letter;
        position.allowed = g.horizontal ? cell.columnCheck : cell.rowCheck;
      }
      builder.Line();
    }
  }
  RankTopMoves(state, result);
}

void RankTopMoves(GameState& state, BestMoveList& result) {
  TopMoveTable& table = state.generator.topMoves;
  const int capacity = TopMoveCapacity(state);
  for (int pass = 0; pass < capacity; ++pass) {
    std::int32_t best = 1;
    for (int i = 0; i < capacity; ++i) best = std::max(best, table.slots[i].score);
    for (int i = 0; i < capacity; ++i) {
      TopMoveSlot& slot = table.slots[i];
      if (slot.score < best) continue;
      result.push_back(Move{std::string(slot.word.data(), slot.length), slot.row, slot.column,
                            slot.horizontal, slot.score});
      slot.score = 0;
    }
  }
  FreeTopMoves(state.generator);
}

}  // namespace rasterbok
