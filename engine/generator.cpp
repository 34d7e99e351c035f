#include "engine/generator.h"

#include "engine/bit_count_instruction.h"
#include "engine/generator_search.h"
#include "engine/replay_check.h"

namespace rasterbok {
namespace {

const WordIndex& IndexOf(GameState& state) {
  if (!state.wordIndex || state.wordIndex->list != state.wordList) {
    state.wordIndex = BuildWordIndex(state.wordList);
    // What was remembered of the board belongs to the old list.
    state.generator.checksKnown = false;
    state.generator.checksOnGrid = false;
    state.generator.linesKnown = false;
  }
  return *state.wordIndex;
}

// Returns whether a move that lays seven tiles was scored.
bool Search(GameState& state, const SearchMode& mode) {
  const WordIndex& index = IndexOf(state);
#if RASTERBOK_CHECK_INVARIANTS
  // The same-board path reads the lines and anchors without looking at the board.
  if (mode.sameBoard && !mode.firstTurn) {
    const GeneratorState& g = state.generator;
    AssertPrecondition(g.linesKnown && g.checksOnGrid && BoardKeyOf(g, &index) == g.checkedBoard,
                       "a same-board generation on a board its lines were not made from");
  }
#endif
  if (HasBitCountInstruction()) return RunSearchWithBitCountInstruction(state, index, mode);
  return RunSearch(state, index, mode);
}

}  // namespace

int TopMoveCapacity(const GameState& state) {
  return std::clamp(state.topMoveCapacity, 1, MaxTopMoveCapacity);
}

void PrepareWordIndex(GameState& state) { IndexOf(state); }

void FreeTopMoves(GeneratorState& generator) {
  // The slots after the used ones are free already (slots fill in order).
  TopMoveTable& table = generator.topMoves;
  for (int i = 0; i < std::min(table.used, MaxTopMoveCapacity); ++i) table.slots[static_cast<std::size_t>(i)].score = 0;
  table.used = 0;
  table.weakest = 0;
}

WordScore ScoreMove(const GameState& state, const WordOnLine& word) {
  if (word.length <= 0) return WordScore{};
  const LetterArray& values = state.letterTable.values;
  const int start = word.end - word.length + 1;
  std::int64_t wordSum = 0;
  std::int64_t crossTotal = 0;
  std::int64_t wordMultiplier = 1;
  int tilesLaid = 0;
  // Walked by pointer: along the word one cell (a row) or one grid row (a column) at a time,
  // across it the other way; the grid's empty border ends every walk across.
  const int along = word.horizontal ? 1 : GridSize;
  const int across = word.horizontal ? GridSize : 1;
  const int firstRow = word.horizontal ? word.line : start;
  const int firstColumn = word.horizontal ? start : word.line;
  const GridCell* cell = &state.generator.grid[firstRow][firstColumn];
  for (int i = 0; i < word.length; ++i, cell += along) {
    if (!cell->empty) {
      wordSum += cell->value;
      continue;
    }
    ++tilesLaid;
    const unsigned k = word.blankFlags[i] ? 0u : word.codes[i];
    std::int64_t v = k < LetterKinds ? values[k] : 0;
    const int m = word.horizontal ? PremiumAt(word.line, start + i) : PremiumAt(start + i, word.line);
    if (m >= 0) {
      v *= m;
    } else {
      wordMultiplier *= -m;
    }
    std::int64_t crossSum = 0;
    bool crossWord = false;
    for (const GridCell* q = cell - across; !q->empty; q -= across) {
      crossSum += q->value;
      crossWord = true;
    }
    for (const GridCell* q = cell + across; !q->empty; q += across) {
      crossSum += q->value;
      crossWord = true;
    }
    if (crossWord) crossTotal += (crossSum + v) * (m < 0 ? -m : 1);
    wordSum += v;
  }
  std::int64_t score = wordMultiplier * wordSum + crossTotal;
  const bool zevenzet = tilesLaid == RackSize;
  if (zevenzet) score += ZevenzetBonus;
  return WordScore{static_cast<std::int32_t>(score), zevenzet};
}

void ComputeCrossChecks(GameState& state) {
  GeneratorState& g = state.generator;
  const WordIndex& index = IndexOf(state);
  const GeneratorState::BoardKey board = BoardKeyOf(g, &index);
  if (g.checksKnown && board == g.checkedBoard) {
    for (int r = 1; r <= BoardSize; ++r) {
      for (int c = 1; c <= BoardSize; ++c) {
        GridCell& cell = g.grid[r][c];
        if (!cell.empty) continue;
        cell.rowCheck = g.rowChecks[SquareIndex(r, c)];
        cell.columnCheck = g.columnChecks[SquareIndex(r, c)];
      }
    }
    g.checksOnGrid = true;
    return;
  }
  const TreeNode* nodes = index.nodes.data();
  auto findChild = [&](TreeNode& node, unsigned letter) {
    return index.ascending ? FindChildNode<true>(nodes, node, letter) : FindChildNode<false>(nodes, node, letter);
  };
  for (int r = 1; r <= BoardSize; ++r) {
    for (int c = 1; c <= BoardSize; ++c) {
      GridCell& cell = g.grid[r][c];
      if (!cell.empty) continue;
      for (int across = 0; across < 2; ++across) {
        // across 0: the runs left and right (rowCheck); 1: the runs above and below (columnCheck).
        const int dRow = across;
        const int dColumn = 1 - across;
        int before = 0;
        while (!g.grid[r - (before + 1) * dRow][c - (before + 1) * dColumn].empty) ++before;
        const bool after = !g.grid[r + dRow][c + dColumn].empty;
        if (before == 0 && !after) continue;
        // Letter k fits when the run before, k and the run after spell a word: walk the run
        // before once, then from each child of that node the run after.
        LetterMask fits = 0;
        TreeNode prefix = index.root;
        bool found = true;
        for (int i = before; i >= 1 && found; --i) found = findChild(prefix, g.grid[r - i * dRow][c - i * dColumn].letter);
        if (found && prefix.children != 0) {
          for (std::uint32_t i = NodeFirstChild(prefix.value);; ++i) {
            TreeNode node = nodes[i];
            bool ok = true;
            for (int j = 1; ok && !g.grid[r + j * dRow][c + j * dColumn].empty; ++j) {
              ok = findChild(node, g.grid[r + j * dRow][c + j * dColumn].letter);
            }
            if (ok && NodeEndOfWord(node.value)) fits |= Bit(NodeLetter(nodes[i].value));
            if (NodeLastSibling(nodes[i].value)) break;
          }
        }
        (across ? cell.columnCheck : cell.rowCheck) = (AnyLetter & ~LetterBits) | (fits & LetterBits);
      }
      g.rowChecks[SquareIndex(r, c)] = cell.rowCheck;
      g.columnChecks[SquareIndex(r, c)] = cell.columnCheck;
    }
  }
  g.checkedBoard = board;
  g.checksKnown = true;
  g.checksOnGrid = true;
  g.linesKnown = false;
}

bool GenerateFirstMoves(GameState& state) {
  FreeTopMoves(state.generator);
  return Search(state, SearchMode{.firstTurn = true});
}

bool GenerateMoves(GameState& state, BestMoveList& result) {
  FreeTopMoves(state.generator);
  const bool zevenzet = Search(state, SearchMode{});
  RankTopMoves(state, result);
  return zevenzet;
}

std::optional<Move> FirstRankedMove(GameState& state) {
  GeneratorState& g = state.generator;
  const TopMoveTable& table = g.topMoves;
  const int used = std::min(table.used, TopMoveCapacity(state));
  int best = -1;
  for (int i = 0; i < used; ++i) {
    if (best < 0 || table.slots[i].score > table.slots[best].score) best = i;
  }
  std::optional<Move> move;
  if (best >= 0) move = MoveOfSlot(table.slots[best]);
  FreeTopMoves(g);
  return move;
}

BestMoveFound GenerateBestMoveAgain(GameState& state, bool firstTurn) {
  FreeTopMoves(state.generator);
  const bool zevenzet = Search(state, SearchMode{.firstTurn = firstTurn, .fileSquares = false, .sameBoard = true});
  return BestMoveFound{FirstRankedMove(state), zevenzet};
}

bool GenerateChosenAnchors(GameState& state, AnchorChooser& chooser, int capacity) {
  FreeTopMoves(state.generator);
  return Search(state, SearchMode{.fileSquares = false, .sameBoard = true, .chooser = &chooser, .capacity = capacity});
}

ExtensionBounds MakeExtensionBounds(const GameState& state) {
  const GeneratorState& g = state.generator;
  ExtensionBounds bounds;
  bounds.spans.resize(static_cast<std::size_t>(2 * BoardLines) * GridSize * RackSize);
  // Inserts c into the first n of list, high to low.
  const auto insert = [](std::array<std::uint8_t, RackSize>& list, std::uint8_t& n, int c) {
    int j = n++;
    for (; j > 0 && list[static_cast<std::size_t>(j - 1)] < c; --j) list[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(j - 1)];
    list[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(c);
  };
  for (int lineNumber = 0; lineNumber < 2 * BoardLines; ++lineNumber) {
    const Line& line = g.lines[lineNumber];
    for (int q = 1; q <= BoardSize; ++q) {
      if (!line[q].empty) continue;
      ExtensionSpan span;
      span.wordMultiplier = 1;
      int tiles = 0;
      const ExtensionSpan* shorter = nullptr;   // the span of one tile fewer
      for (int e = q; e <= BoardSize && tiles < RackSize; ++e) {
        const LineCell& cell = line[e];
        if (!cell.empty) {
          span.tileSum += cell.value;
          span.lying.Add(cell.letter);
          continue;
        }
        // ExtendFrom lays nothing where the cross-check allows no letter.
        if ((cell.allowed & LetterBits) == 0) break;
        ++tiles;
        span.wordMultiplier *= cell.wordMultiplier;
        if (cell.letterMultiplier > 1) insert(span.extraPremium, span.premiumCount, cell.letterMultiplier - 1);
        if (cell.crossWord) {
          span.crossConstant += cell.crossSum * cell.wordMultiplier;
          insert(span.crossCoefficient, span.crossCount, cell.letterMultiplier * cell.wordMultiplier);
        }
        // The tiles just after the square belong to the word of this span.
        ExtensionSpan& out = bounds.spans[(static_cast<std::size_t>(lineNumber) * GridSize + static_cast<std::size_t>(q)) * RackSize +
                                          static_cast<std::size_t>(tiles - 1)];
        out = span;
        for (int f = e + 1; !line[f].empty; ++f) {
          out.tileSum += line[f].value;
          out.lying.Add(line[f].letter);
        }
        out.coversShorter = tiles == 1 || (shorter->coversShorter && out.tileSum >= shorter->tileSum &&
                                           out.crossConstant >= shorter->crossConstant);
        shorter = &out;
      }
    }
  }
  return bounds;
}

void PrepareLinesForRacks(GameState& state) {
  ComputeCrossChecks(state);
  GeneratorState& g = state.generator;
  FreeTopMoves(g);
  // A search of no lines with no tiles in hand: it makes the lines and anchors and nothing else.
  const auto hand = g.rackCounts;
  g.rackCounts.fill(0);
  Search(state, SearchMode{.fileSquares = false, .firstPart = 0, .endPart = 0});
  g.rackCounts = hand;
}

namespace {

// Cuts items 0 .. weights.size() - 1 into at most `parts` runs of about equal weight, in order:
// the runs' bounds, from 0 to weights.size().
std::vector<int> SplitByWeight(const std::vector<int>& weights, int parts) {
  const int items = static_cast<int>(weights.size());
  long long total = 0;
  for (int weight : weights) total += weight;
  parts = std::clamp(parts, 1, std::max(items, 1));
  std::vector<int> bounds{0};
  long long passed = 0;
  for (int item = 0; item < items; ++item) {
    passed += weights[static_cast<std::size_t>(item)];
    const int run = static_cast<int>(bounds.size());
    // A run ends once its share of the weight is reached.
    if (run < parts && item + 1 < items && passed * parts >= total * run) bounds.push_back(item + 1);
  }
  bounds.push_back(items);
  return bounds;
}

// The work of a first turn's words by their first letter, for a rack with a blank: the root's
// children in stored order, each weighed by the three-letter starts below it.
std::vector<int> FirstLetterWeights(const WordIndex& index) {
  std::vector<int> weights;
  if (!NodeHasChildren(index.root.value)) return weights;
  for (std::uint32_t i = NodeFirstChild(index.root.value);; ++i) {
    const TreeNode first = index.nodes[i];
    int starts = 1;
    if (NodeHasChildren(first.value)) {
      for (std::uint32_t j = NodeFirstChild(first.value);; ++j) {
        starts += 1 + BitCount(index.nodes[j].children);
        if (NodeLastSibling(index.nodes[j].value)) break;
      }
    }
    weights.push_back(starts);
    if (NodeLastSibling(first.value)) break;
  }
  return weights;
}

}  // namespace

std::vector<int> SplitGeneration(GameState& state, bool firstTurn, int parts) {
  if (firstTurn) return SplitByWeight(FirstLetterWeights(IndexOf(state)), parts);
  const GeneratorState& g = state.generator;
  std::vector<int> anchors(g.anchorCounts.begin(), g.anchorCounts.end());
  return SplitByWeight(anchors, parts);
}

bool GenerateRun(GameState& state, const RunOptions& run, std::vector<TopMoveSlot>& entrants) {
  GeneratorState& g = state.generator;
  FreeTopMoves(g);
  const bool zevenzet = Search(state, SearchMode{.firstTurn = run.firstTurn, .fileSquares = run.fileSquares,
                                                 .sameBoard = true, .firstPart = run.first, .endPart = run.end,
                                                 .entrants = &entrants});
  FreeTopMoves(g);
  return zevenzet;
}

namespace {

// Offers the runs' entrants to a freed table in generation order.
void RefillTable(GameState& state, const std::vector<std::vector<TopMoveSlot>>& runs) {
  GeneratorState& g = state.generator;
  FreeTopMoves(g);
  const int capacity = TopMoveCapacity(state);
  for (const std::vector<TopMoveSlot>& run : runs) {
    for (const TopMoveSlot& move : run) {
      KeepInTable(g.topMoves, capacity, move.score, [&](TopMoveSlot& slot) { slot = move; });
    }
  }
}

}  // namespace

std::optional<Move> BestOfRuns(GameState& state, const std::vector<std::vector<TopMoveSlot>>& runs) {
  RefillTable(state, runs);
  return FirstRankedMove(state);
}

void RankRuns(GameState& state, const std::vector<std::vector<TopMoveSlot>>& runs, BestMoveList& result) {
  RefillTable(state, runs);
  RankTopMoves(state, result);
}

void RankTopMoves(GameState& state, BestMoveList& result) {
  TopMoveTable& table = state.generator.topMoves;
  const int used = std::min(table.used, TopMoveCapacity(state));
  // Highest score first, equal scores in slot order: an insertion sort, stable and without the
  // buffer a library sort may allocate.
  std::array<std::uint8_t, MaxTopMoveCapacity> order;
  for (int i = 0; i < used; ++i) {
    int j = i;
    for (; j > 0 && table.slots[order[j - 1]].score < table.slots[i].score; --j) order[j] = order[j - 1];
    order[j] = static_cast<std::uint8_t>(i);
  }
  for (int i = 0; i < used; ++i) result.push_back(MoveOfSlot(table.slots[order[i]]));
  FreeTopMoves(state.generator);
}

Move MoveOfSlot(const TopMoveSlot& slot) {
  Move move;
  move.word.assign(slot.word.data(), slot.length);
  move.row = slot.row;
  move.column = slot.column;
  move.horizontal = slot.horizontal;
  move.score = slot.score;
  return move;
}

}  // namespace rasterbok
