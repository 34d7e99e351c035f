// The search of the move generator, kept apart so that it can be compiled twice: for any
// processor (generator.cpp) and with the processor's bit-count instruction
// (engine/with_bit_count_instruction.cpp; engine/bit_count_instruction.h says why and how the
// copy is chosen). Everything here has internal linkage, so the two copies never mix. Only for
// those two files.
#pragma once

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "engine/generator.h"
#include "engine/word_index.h"

namespace rasterbok {

// What one search does: the first turn's or a later turn's moves; whether the moves are also
// filed by square (only the analysis needs them, and only with more than one table slot);
// whether the grid is known to be the one the lines were last made from, so that they are used
// without checking the board.
struct SearchMode {
  bool firstTurn = false;
  bool fileSquares = true;
  bool sameBoard = false;
  // The part of the generation searched, for a draw that spreads one rack's moves over several
  // threads: for a later turn the lines firstPart .. endPart - 1 (0..14 the rows, 15..29 the
  // columns); for the first turn the words whose first letter is one of the root's children
  // firstPart .. endPart - 1, counted in stored order.
  int firstPart = 0;
  int endPart = WholeGeneration;
  // When set, every move that enters the top-move table is appended here as it enters.
  std::vector<TopMoveSlot>* entrants = nullptr;
  // When set, a later turn's search takes the anchors it names one at a time, in its order,
  // instead of those of the lines firstPart .. endPart - 1 in generation order.
  AnchorChooser* chooser = nullptr;
  // The top-move table's capacity for this search; 0: the state's.
  int capacity = 0;
};

namespace {

constexpr LetterMask LetterBits = 0x07FFFFFEu;  // bits 1..26, the letters A..Z

LetterMask Bit(unsigned letter) { return LetterMask{1} << letter; }

// The child of node with this letter (any code 0..31) among nodes, if there is one: found by its
// place among the letters of node.children in an index whose children lie in ascending letter
// order, else by walking the siblings.
template <bool Ascending>
bool FindChildNode(const TreeNode* nodes, TreeNode& node, unsigned letter) {
  const std::uint32_t first = NodeFirstChild(node.value);
  const LetterMask all = node.children;
  if (!(all >> letter & 1u)) return false;
  if constexpr (Ascending) {
    node = nodes[first + BitCount(all & (Bit(letter) - 1))];
    return true;
  } else {
    for (std::uint32_t i = first;; ++i) {
      if (NodeLetter(nodes[i].value) == letter) {
        node = nodes[i];
        return true;
      }
    }
  }
}

// The cell at position p of line (horizontal, index) of the grid.
const GridCell& GridAt(const GeneratorState& g, bool horizontal, int index, int p) {
  return horizontal ? g.grid[index][p] : g.grid[p][index];
}

// Copies one line of the grid with what scoring needs: premiums, and for each empty square the
// values of the tiles just across it. allowed is the cross-check of the line's direction.
void PrepareLine(const GeneratorState& g, bool horizontal, int index, Line& line) {
  for (int p = 0; p < GridSize; ++p) {
    const GridCell& cell = GridAt(g, horizontal, index, p);
    LineCell& out = line[p];
    const bool onBoard = p >= 1 && p <= BoardSize;
    out.empty = onBoard ? cell.empty : 1;
    out.letter = cell.letter;
    out.value = cell.value;
    out.allowed = onBoard ? (horizontal ? cell.columnCheck : cell.rowCheck) : 0;
    out.letterMultiplier = 1;
    out.wordMultiplier = 1;
    out.crossSum = 0;
    out.crossWord = false;
    if (!onBoard || !out.empty) continue;
    const int premium = horizontal ? PremiumAt(index, p) : PremiumAt(p, index);
    if (premium >= 0) {
      out.letterMultiplier = static_cast<std::uint8_t>(premium);
    } else {
      out.wordMultiplier = static_cast<std::uint8_t>(-premium);
    }
    // Across the line: rows index - 1 and index + 1 of column p for a row, and so on.
    const int row = horizontal ? index : p;
    const int column = horizontal ? p : index;
    const int dRow = horizontal ? 1 : 0;
    const int dColumn = horizontal ? 0 : 1;
    std::int32_t sum = 0;
    for (int r = row - dRow, c = column - dColumn; !g.grid[r][c].empty; r -= dRow, c -= dColumn) {
      sum += g.grid[r][c].value;
      out.crossWord = true;
    }
    for (int r = row + dRow, c = column + dColumn; !g.grid[r][c].empty; r += dRow, c += dColumn) {
      sum += g.grid[r][c].value;
      out.crossWord = true;
    }
    out.crossSum = sum;
  }
}

GeneratorState::BoardKey BoardKeyOf(const GeneratorState& g, const void* wordIndex) {
  GeneratorState::BoardKey key;
  for (int r = 1; r <= BoardSize; ++r) {
    for (int c = 1; c <= BoardSize; ++c) {
      const GridCell& cell = g.grid[r][c];
      const int i = SquareIndex(r, c);
      key.letters[i] = cell.empty ? 0 : static_cast<std::uint8_t>(cell.letter + 1);
      key.values[i] = cell.empty ? 0 : cell.value;
    }
  }
  key.wordIndex = wordIndex;
  return key;
}

// A move's score as its tiles are laid: the main word's sum and multiplier, the cross words'
// total and the number of tiles laid. Exact integers; narrowed to 32 bits only when recorded.
struct Tally {
  std::int64_t sum = 0;
  std::int64_t multiplier = 1;
  std::int64_t cross = 0;
  int tiles = 0;

  void Lay(const LineCell& cell, std::int64_t baseValue) {
    const std::int64_t v = baseValue * cell.letterMultiplier;
    sum += v;
    multiplier *= cell.wordMultiplier;
    if (cell.crossWord) cross += (cell.crossSum + v) * cell.wordMultiplier;
    ++tiles;
  }
  std::int64_t Score() const { return multiplier * sum + cross + (tiles == RackSize ? ZevenzetBonus : 0); }
};

// The top-move table: a new move takes the first free slot, or, once every slot is taken,
// replaces the first slot with the lowest score, and only when it scores more. A move of 0
// points or fewer is never kept. fill(slot) writes the move into the slot it takes; returns
// whether it was kept.
template <typename Fill>
bool KeepInTable(TopMoveTable& table, int capacity, std::int32_t score, Fill&& fill) {
  const bool full = table.used == capacity;
  if (full ? score <= table.slots[table.weakest].score : score <= 0) return false;
  fill(table.slots[full ? table.weakest : table.used++]);
  if (table.used < capacity) return true;
  if (full) {
    // The replaced slot leaves the lowest score; the next of its equals is the new weakest.
    table.lowestSlots[table.weakest / 64] &= ~(std::uint64_t{1} << (table.weakest % 64));
    for (std::size_t w = 0; w < table.lowestSlots.size(); ++w) {
      if (table.lowestSlots[w] != 0) {
        table.weakest = static_cast<int>(w * 64) + std::countr_zero(table.lowestSlots[w]);
        return true;
      }
    }
  }
  std::int32_t lowest = table.slots[0].score;
  for (int i = 1; i < capacity; ++i) lowest = std::min(lowest, table.slots[i].score);
  table.lowestSlots.fill(0);
  for (int i = capacity - 1; i >= 0; --i) {
    if (table.slots[i].score == lowest) {
      table.lowestSlots[i / 64] |= std::uint64_t{1} << (i % 64);
      table.weakest = i;
    }
  }
  return true;
}

// The generation of one analysis. Ascending says whether the word list's letters are stored
// in increasing order in every list, which lets children be found by counting bits.
template <bool Ascending>
class Generator {
 public:
  Generator(GameState& state, const WordIndex& index, const SearchMode& mode)
      : state_(state), g_(state.generator), nodes_(index.nodes.data()),
        listGrandchildren_(index.listGrandchildren.data()), root_(index.root),
        capacity_(mode.capacity > 0 ? std::min(mode.capacity, MaxTopMoveCapacity) : TopMoveCapacity(state)),
        fileSquares_(mode.fileSquares && capacity_ > 1),
        sameBoard_(mode.sameBoard), firstPart_(std::max(mode.firstPart, 0)),
        endPart_(mode.firstTurn ? mode.endPart : std::min(mode.endPart, 2 * BoardLines)), entrants_(mode.entrants),
        chooser_(mode.chooser) {
    for (int k = 0; k < LetterKinds; ++k) values_[k] = state.letterTable.values[k];
    // A word never takes more than 15 tiles, so counts beyond that behave alike.
    for (int k = 0; k < LetterKinds; ++k) {
      counts_[k] = static_cast<std::int8_t>(std::clamp(g_.rackCounts[k], 0, MaxWordLength + 1));
    }
    tiles_ = 0;
    for (int k = 0; k < LetterKinds; ++k) tiles_ += counts_[k];
    RefreshRackMask();
    baseMask_ = rackMask_;
    if (chooser_) {
      for (int k = 0; k < LetterKinds; ++k) {
        const std::int64_t value = std::max<std::int64_t>(values_[k], 0);
        for (int n = 0; n < counts_[k]; ++n) {
          // An insertion into the highest RackSize values.
          int j = RackSize - 1;
          if (topValues_[j] >= value) break;
          for (; j > 0 && topValues_[j - 1] < value; --j) topValues_[j] = topValues_[j - 1];
          topValues_[j] = value;
        }
      }
      for (int n = 0; n < RackSize; ++n) topValueSums_[n + 1] = topValueSums_[n] + topValues_[n];
      for (int k = 1; k < LetterKinds; ++k) {
        for (int n = 0; n < counts_[k]; ++n) rackLetters_.Add(static_cast<unsigned>(k));
      }
      rackBlanks_ = counts_[0];
    }
  }

  void FirstMoves();
  void LaterMoves();
  void PrepareLines();
  // Whether a move that lays seven tiles was scored.
  bool Zevenzet() const { return zevenzet_; }

 private:
  // The children of node whose letters are in filter, in stored order: f(child, letter).
  template <typename F>
  void ForEachChild(TreeNode node, LetterMask filter, F&& f) const {
    const std::uint32_t first = NodeFirstChild(node.value);
    const LetterMask all = node.children;
    LetterMask candidates = all & filter;
    if (candidates == 0) return;
    if constexpr (Ascending) {
      do {
        const unsigned k = static_cast<unsigned>(std::countr_zero(candidates));
        candidates &= candidates - 1;
        f(nodes_[first + BitCount(all & (Bit(k) - 1))], k);
      } while (candidates != 0);
    } else {
      for (std::uint32_t i = first;; ++i) {
        const TreeNode child = nodes_[i];
        if (filter >> NodeLetter(child.value) & 1u) f(child, NodeLetter(child.value));
        if (NodeLastSibling(child.value)) break;
      }
    }
  }

  // The child of node with this letter (any code 0..31), if there is one.
  bool FindChild(TreeNode& node, unsigned letter) const { return FindChildNode<Ascending>(nodes_, node, letter); }

  // Letters the tiles in hand can lay: any with a blank left.
  LetterMask Available() const { return counts_[0] >= 1 ? LetterBits : rackMask_; }

  void RefreshRackMask() {
    rackMask_ = 0;
    for (int k = 1; k < LetterKinds; ++k) {
      if (counts_[k] >= 1) rackMask_ |= Bit(k);
    }
  }

  // Lays letter k from the hand, as a real tile when there is one and then also as a blank when
  // one is left, calling f(blank) for each choice with the tile taken out of the hand.
  template <typename F>
  void LayFromHand(unsigned k, F&& f) {
    if (counts_[k] >= 1) {
      if (--counts_[k] == 0) rackMask_ &= ~Bit(k);
      f(false);
      if (counts_[k]++ == 0) rackMask_ |= Bit(k);
      if (counts_[0] < 1) return;
    }
    --counts_[0];
    f(true);
    ++counts_[0];
  }

  // The word being built is kept as its text: upper case for tiles, lower case for blanks.
  void SetLetter(int i, unsigned k, bool blank) { word_[i] = static_cast<char>(blank ? k | 96 : k | 64); }
  static bool IsBlank(char c) { return c >= 'a'; }
  static unsigned CodeOf(char c) { return static_cast<unsigned>(c) & 31u; }
  // The letter table entry a rack tile at word position i counts: 0 for a blank.
  unsigned TileKind(int i) const { return IsBlank(word_[i]) ? 0 : CodeOf(word_[i]); }

  void FirstTurnWords(TreeNode node, bool isWord, int depth);
  void BuildLeftParts(int maxLength);
  LetterMask AddLeftParts(TreeNode node, bool isWord, int length, unsigned letter, bool blank, int maxLength,
                          LetterMask& afterBelow);
  void AnchorMoves(const Anchor& anchor);
  void FromLeftPart(const LeftPart& part);
  bool AnchorReachable(const LeftPart& part, LetterMask allowed) const;
  void ExtendFrom(TreeNode node, bool isWord, int position, int length, Tally tally);
  Tally LeftPartTally(int length) const;
  bool MayReach(int position, int length, const Tally& tally);
  bool SevenTilesMaySpell(int position, int length, const ExtensionSpan& span) const;
  bool MayBeWordWithMore(const LongWordLetters& words, const LetterBag& bag, int more) const;
  bool MayGo(int position, int length, const Tally& tally);
  bool SevenTilesMayFollow(int position, int length, const Tally& tally) const;
  void MakeLeftParts(int longest, const Anchor& anchor);
  void RecordMove(int length, int endPlus1, const Tally& tally);
  void Keep(int length, int row, int column, std::int32_t score);

  GameState& state_;
  GeneratorState& g_;
  const TreeNode* nodes_;
  const LetterMask* listGrandchildren_;
  TreeNode root_;
  int capacity_;
  bool fileSquares_;
  bool sameBoard_;
  int firstPart_;
  int endPart_;
  std::vector<TopMoveSlot>* entrants_;
  AnchorChooser* chooser_;
  std::uint32_t leftLengths_ = ~0u;   // left parts of these lengths are tried (bit n: n tiles)
  int leftPartsMade_ = -1;             // the longest left parts in g_.leftParts (-1: none made)
  std::size_t leftPartCount_ = 0;      // the left parts made: the first of g_.leftParts
  // Cutting off placements that cannot score enough (a chooser's Floor and Extensions):
  const ExtensionBounds* extensions_ = nullptr;
  std::int32_t floor_ = 0;             // 0: nothing is cut
  bool sevenCut_ = false;              // a cut placement might have laid seven tiles
  bool sevenPossible_ = true;          // the chooser's anchor may have a seven-tile move
  bool sevensOnly_ = false;            // only seven-tile placements are built
  std::array<std::int64_t, RackSize> topValues_{};        // the rack's values high to low, at least 0
  std::array<std::int64_t, RackSize + 1> topValueSums_{}; // sums of the first n of them
  LetterBag rackLetters_;                                  // the letters of the rack's tiles but its blanks
  // The long words' answers asked so far, by a hash of the bag (more 0: no answer yet).
  struct SpellAnswer {
    LetterBag bag;
    std::int8_t more = 0;   // the blanks added, plus one
    bool mayBeWord = true;
  };
  mutable std::array<SpellAnswer, 128> spellAnswers_{};
  int rackBlanks_ = 0;
  std::int64_t values_[LetterKinds];
  std::array<std::int8_t, 32> counts_{};          // the tiles still in hand, by letter code
  LetterMask rackMask_ = 0;                       // letters with a real tile in hand
  LetterMask baseMask_ = 0;                       // the same for the whole rack
  int tiles_ = 0;
  const Line* line_ = nullptr;
  bool horizontal_ = true;
  int lineIndex_ = 0;
  int anchor_ = 0;
  bool zevenzet_ = false;
  char word_[MaxWordLength + 1] = {};
};

template <bool Ascending>
void Generator<Ascending>::FirstMoves() {
  horizontal_ = true;
  lineIndex_ = CentreRow;
  PrepareLine(g_, true, CentreRow, g_.firstTurnLine);
  line_ = &g_.firstTurnLine;
  // The root's children of this part of the generation, in stored order (the order in which the
  // whole generation takes them), each laid as every tile in hand that it may be.
  if (!NodeHasChildren(root_.value)) return;
  const std::uint32_t first = NodeFirstChild(root_.value);
  for (int i = 0; i < endPart_; ++i) {
    const TreeNode child = nodes_[first + static_cast<std::uint32_t>(i)];
    const unsigned k = NodeLetter(child.value);
    if (i >= firstPart_ && (Available() >> k & 1u)) {
      LayFromHand(k, [&](bool blank) {
        SetLetter(0, k, blank);
        FirstTurnWords(child, NodeEndOfWord(child.value), 1);
      });
    }
    if (NodeLastSibling(child.value)) break;
  }
}

// The rack's words from the root, each laid in row 8 at every position that covers H8.
template <bool Ascending>
void Generator<Ascending>::FirstTurnWords(TreeNode node, bool isWord, int depth) {
  if (isWord && depth >= 2) {
    for (int endPlus1 = 9; endPlus1 <= depth + 8; ++endPlus1) {
      // Scored square by square here: the word's squares change with its position.
      Tally tally;
      const int start = endPlus1 - depth;
      for (int i = 0; i < depth; ++i) {
        const LineCell& cell = (*line_)[start + i];
        if (!cell.empty) {
          tally.sum += cell.value;
        } else {
          tally.Lay(cell, values_[TileKind(i)]);
        }
      }
      RecordMove(depth, endPlus1, tally);
    }
  }
  if (depth >= RackSize) return;
  ForEachChild(node, Available(), [&](TreeNode child, unsigned k) {
    LayFromHand(k, [&](bool blank) {
      SetLetter(depth, k, blank);
      FirstTurnWords(child, NodeEndOfWord(child.value), depth + 1);
    });
  });
}

template <bool Ascending>
void Generator<Ascending>::LaterMoves() {
  // Lines are made again unless the grid, and the checks on it, are those they were made from.
  if (!sameBoard_ &&
      (!g_.linesKnown || !g_.checksOnGrid || !(BoardKeyOf(g_, state_.wordIndex.get()) == g_.checkedBoard))) {
    PrepareLines();
  }
  // Left parts as long as the anchors of the lines searched allow: a part of the lines often
  // needs far shorter ones than the whole board.
  int longestLeft = -1;
  for (int lineNumber = firstPart_; lineNumber < endPart_; ++lineNumber) {
    for (int a = 0; a < g_.anchorCounts[lineNumber]; ++a) {
      longestLeft = std::max<int>(longestLeft, g_.anchors[lineNumber][a].leftLimit);
    }
  }
  auto enterLine = [&](int lineNumber) {
    horizontal_ = lineNumber < BoardLines;
    lineIndex_ = lineNumber % BoardLines + 1;
    line_ = &g_.lines[lineNumber];
  };
  if (chooser_) {
    longestLeft = std::min({longestLeft, chooser_->LongestLeftPart(), tiles_ - 1});
    // A move never lays more than RackSize tiles only when the hand holds no more: the bounds
    // count on it.
    extensions_ = tiles_ <= RackSize ? chooser_->Extensions() : nullptr;
    int lineNumber = 0;
    int a = 0;
    while (chooser_->Next(zevenzet_, sevenCut_, lineNumber, a, leftLengths_)) {
      sevenCut_ = false;
      floor_ = extensions_ ? chooser_->Floor() : 0;
      sevenPossible_ = chooser_->SevenTilesPossible();
      sevensOnly_ = extensions_ && chooser_->SevenTilesOnly();
      const Anchor& anchor = g_.anchors[lineNumber][a];
      MakeLeftParts(longestLeft, anchor);
      enterLine(lineNumber);
      AnchorMoves(anchor);
    }
    leftLengths_ = ~0u;
    floor_ = 0;
    sevensOnly_ = false;
    return;
  }
  if (longestLeft >= 0) BuildLeftParts(std::min<int>(longestLeft, tiles_ - 1));
  for (int lineNumber = firstPart_; lineNumber < endPart_; ++lineNumber) {
    enterLine(lineNumber);
    for (int a = 0; a < g_.anchorCounts[lineNumber]; ++a) AnchorMoves(g_.anchors[lineNumber][a]);
  }
}

// The 30 lines with their anchors.
template <bool Ascending>
void Generator<Ascending>::PrepareLines() {
  for (int lineNumber = 0; lineNumber < 2 * BoardLines; ++lineNumber) {
    const bool horizontal = lineNumber < BoardLines;
    const int index = lineNumber % BoardLines + 1;
    Line& line = g_.lines[lineNumber];
    PrepareLine(g_, horizontal, index, line);
    int count = 0;
    int previousAnchor = 0;
    for (int p = 1; p <= BoardSize; ++p) {
      if (!line[p].empty) continue;
      const bool across = !GridAt(g_, horizontal, index - 1, p).empty || !GridAt(g_, horizontal, index + 1, p).empty;
      if (line[p - 1].empty && line[p + 1].empty && !across) continue;
      Anchor& anchor = g_.anchors[lineNumber][count++];
      anchor.position = static_cast<std::int8_t>(p);
      anchor.leftLimit = static_cast<std::int8_t>(line[p - 1].empty ? p - previousAnchor - 1 : -1);
      previousAnchor = p;
    }
    g_.anchorCounts[lineNumber] = static_cast<std::uint8_t>(count);
  }
  // Only lines made from the checks of the remembered board may be reused.
  g_.linesKnown = g_.checksOnGrid && BoardKeyOf(g_, state_.wordIndex.get()) == g_.checkedBoard;
}

// The left parts the rack can lay, up to maxLength tiles, in the order in which the rules try
// them before every anchor. A left part after which no tile in hand can follow is left out: no
// move can be built through an anchor from it, nor from anything extending it.
template <bool Ascending>
void Generator<Ascending>::BuildLeftParts(int maxLength) {
  leftPartCount_ = 0;
  LetterMask afterBelow = 0;
  AddLeftParts(root_, false, 0, 0, false, std::max(maxLength, 0), afterBelow);
}

// For a chooser's anchor: the left parts made, when those made so far are too short for what it
// asks. They are made at once as long as any anchor of the chooser may ask (longest), since making
// them again longer for a later anchor costs more than the longest ones that go unused. An anchor
// that asks for none needs none made.
template <bool Ascending>
void Generator<Ascending>::MakeLeftParts(int longest, const Anchor& anchor) {
  if (anchor.leftLimit < 0) return;
  const int asked = leftLengths_ == 0 ? 0 : 31 - std::countl_zero(leftLengths_);
  const int length = std::max(std::min({longest, static_cast<int>(anchor.leftLimit), asked}), 0);
  if (length <= leftPartsMade_) return;
  BuildLeftParts(longest);
  leftPartsMade_ = longest;
}

// Adds the left part ending in node and those extending it; returns their nextBelow and sets
// afterBelow.
template <bool Ascending>
LetterMask Generator<Ascending>::AddLeftParts(TreeNode node, bool isWord, int length, unsigned letter, bool blank,
                                              int maxLength, LetterMask& afterBelow) {
  const LetterMask next = node.children & Available();
  afterBelow = 0;
  if (next == 0 && length > 0) return 0;
  const std::size_t at = leftPartCount_;
  LetterMask afterNext = 0;
  if (next == node.children) {
    // Every child may follow (a blank is in hand): the letters after them are known per list.
    afterNext = listGrandchildren_[NodeFirstChild(node.value)];
  } else {
    ForEachChild(node, next, [&](TreeNode child, unsigned) { afterNext |= child.children; });
  }
  {
    // The storage only grows: the parts of earlier racks beyond the count are written over.
    if (leftPartCount_ == g_.leftParts.size()) g_.leftParts.emplace_back();
    LeftPart& part = g_.leftParts[leftPartCount_++];
    part.node = node;
    part.next = next;
    part.afterNext = afterNext;
    part.length = static_cast<std::uint8_t>(length);
    part.letter = static_cast<std::uint8_t>(letter);
    part.blank = blank ? 1 : 0;
    part.isWord = isWord ? 1 : 0;
  }
  LetterMask nextBelow = next;
  afterBelow = afterNext;
  if (length < maxLength) {
    ForEachChild(node, next, [&](TreeNode child, unsigned k) {
      LayFromHand(k, [&](bool childBlank) {
        // A left part after which no tile in hand may follow is not kept (AddLeftParts says so
        // too): not calling it saves most of the work on the last letters.
        if ((child.children & Available()) == 0) return;
        LetterMask childAfter = 0;
        nextBelow |= AddLeftParts(child, NodeEndOfWord(child.value), length + 1, k, childBlank, maxLength, childAfter);
        afterBelow |= childAfter;
      });
    });
  }
  LeftPart& part = g_.leftParts[at];
  part.end = static_cast<std::uint32_t>(leftPartCount_);
  part.nextBelow = nextBelow;
  part.afterNextBelow = afterBelow;
  return nextBelow;
}

template <bool Ascending>
void Generator<Ascending>::AnchorMoves(const Anchor& anchor) {
  const Line& line = *line_;
  const int p = anchor.position;
  anchor_ = p;
  if (anchor.leftLimit < 0) {
    // The tiles just before the anchor are the fixed start of every word through it.
    int start = p - 1;
    while (!line[start - 1].empty) --start;
    TreeNode node = root_;
    Tally tally;
    int n = 0;
    for (int q = start; q < p; ++q, ++n) {
      if (!FindChild(node, line[q].letter)) return;
      SetLetter(n, line[q].letter, false);
      tally.sum += line[q].value;
    }
    if (node.children != 0) ExtendFrom(node, false, p, n, tally);
    return;
  }
  // Left parts in the free squares before the anchor. A left part can lead to a move only when
  // a tile in hand may follow it on the anchor and, when a tile lies just after the anchor, a
  // letter that may follow it there; whole families of left parts fail together.
  const LetterMask allowed = line[p].allowed;
  const bool tileAfter = !line[p + 1].empty;
  const LetterMask after = tileAfter ? Bit(line[p + 1].letter) : 0;
  const std::vector<LeftPart>& parts = g_.leftParts;
  const std::size_t count = leftPartCount_;
  for (std::size_t i = 0; i < count;) {
    const LeftPart& part = parts[i];
    if (part.length > anchor.leftLimit || !(part.nextBelow & allowed) ||
        (tileAfter && !(part.afterNextBelow & after))) {
      i = part.end;
      continue;
    }
    if (part.length > 0) SetLetter(part.length - 1, part.letter, part.blank != 0);
    if ((leftLengths_ >> part.length & 1u) && (part.next & allowed) && (!tileAfter || (part.afterNext & after)) &&
        MayGo(p, part.length, LeftPartTally(part.length)) && AnchorReachable(part, allowed)) {
      FromLeftPart(part);
    }
    i = part.length == anchor.leftLimit || (leftLengths_ >> part.length >> 1) == 0 ? part.end : i + 1;
  }
}

// Whether some letter that may follow the left part on the anchor leads on: the tiles lying
// after the anchor continue it, and then it is a word or a letter may follow (the tiles left in
// hand taken as any letter). Most left parts that reach this far still fail here.
template <bool Ascending>
bool Generator<Ascending>::AnchorReachable(const LeftPart& part, LetterMask allowed) const {
  const Line& line = *line_;
  bool reachable = false;
  ForEachChild(part.node, part.next & allowed, [&](TreeNode child, unsigned) {
    if (reachable) return;
    int end = anchor_ + 1;
    bool word = NodeEndOfWord(child.value);
    for (; !line[end].empty; ++end) {
      if (!FindChild(child, line[end].letter)) return;
      word = NodeEndOfWord(child.value);
    }
    reachable = word || (end < GridSize - 1 && (child.children & line[end].allowed & LetterBits) != 0);
  });
  return reachable;
}

// The score so far of the left part of this length in word_, laid just before the anchor.
template <bool Ascending>
Tally Generator<Ascending>::LeftPartTally(int length) const {
  Tally tally;
  for (int i = 0; i < length; ++i) tally.Lay((*line_)[anchor_ - length + i], values_[TileKind(i)]);
  return tally;
}

// Whether laying tiles from the empty square `position` on, after those of tally, might make a
// move that reaches the floor and that the top-move table still takes. When not, and a seven-tile
// move was possible there, sevenCut_ is set.
//
// Why the bound is never below the score of such a move: the move lays j >= 1 more tiles, at
// most the tiles left in hand and at most RackSize - tally.tiles, on the first j empty squares
// from position on (ExtendFrom lays on the square it is at, then jumps over the tiles lying
// after it), and its word takes the tiles lying in between and just after. Those are the
// squares of the extension span (position, j), and its tiles sum to tileSum. Tally::Score of the
// move is
//   M W (S + tileSum + sum l(q) v(q)) + C + crossConstant + sum over cross words of l(q) w(q) v(q)
//   + the bonus when tally.tiles + j = RackSize,
// with M, S, C the multiplier, sum and cross total so far, W the span's word multiplier, and for
// each laid square q its letter premium l(q), word premium w(q) and the value v(q) of the tile
// laid (a blank's entry for a blank). Only the v(q) are not known. Values raised to 0 never
// lower the sum (every factor of a v(q) is at least 0), and the j tiles are j different tiles of
// the rack, so by the rearrangement inequality sum c(q) v(q) is at most the sum of the factors
// c sorted high to low times the rack's values sorted high to low (topValues_), for any factors
// c >= 0. Take sum l(q) v(q) = sum v(q) + sum (l(q) - 1) v(q): the first is at most the j highest
// values (topValueSums_[j]), the second at most extraPremium paired with topValues_; the cross
// words' part at most crossCoefficient paired with topValues_. M W >= 1 and each part is bounded
// on its own, which may count a tile twice but never too little. The largest of these bounds over
// the j that the span and the hand allow is at least the score of every move laid from here.
// A j that lays the last of seven tiles is left out where no such move can spell a word (see
// SevenTilesMaySpell).
//
// The j are taken from the most down, and once a span that covers the shorter ones
// (coversShorter) has a bound without the bonus below what is needed, so have all shorter ones,
// none of which lays seven tiles: span j - 1 is span j less its last empty square and the tiles
// after it, so W, the extra premiums and cross coefficients in each place (one entry fewer in
// lists sorted high to low), and topValueSums_ are no larger at j - 1, and tileSum and
// crossConstant no larger by coversShorter. Every factor of a top value being
// at least 0, the cross part is no larger; and with X = tally.sum + tileSum + letters at j at
// least 0, M W' X' <= M W X for every shorter j (X' <= X; when X' < 0 the product is below 0).
template <bool Ascending>
bool Generator<Ascending>::MayReach(int position, int length, const Tally& tally) {
  std::int32_t need = floor_;
  const TopMoveTable& table = g_.topMoves;
  if (table.used == capacity_) need = std::max(need, table.slots[table.weakest].score + 1);
  const int lineNumber = horizontal_ ? lineIndex_ - 1 : BoardLines + lineIndex_ - 1;
  const int most = std::min(tiles_, RackSize) - tally.tiles;
  bool seven = false;
  for (int j = most; j >= 1; --j) {
    const ExtensionSpan& span = extensions_->At(lineNumber, position, j);
    if (span.wordMultiplier == 0) continue;
    std::int64_t letters = topValueSums_[static_cast<std::size_t>(j)];
    for (int i = 0; i < span.premiumCount; ++i) letters += span.extraPremium[static_cast<std::size_t>(i)] * topValues_[static_cast<std::size_t>(i)];
    std::int64_t cross = tally.cross + span.crossConstant;
    for (int i = 0; i < span.crossCount; ++i) cross += span.crossCoefficient[static_cast<std::size_t>(i)] * topValues_[static_cast<std::size_t>(i)];
    const bool sevenTiles = tally.tiles + j == RackSize;
    const std::int64_t word = tally.sum + span.tileSum + letters;
    const std::int64_t withoutBonus = tally.multiplier * span.wordMultiplier * word + cross;
    // No shorter span can reach what is needed either (see above).
    const bool shorterCut = span.coversShorter && word >= 0 && withoutBonus < need;
    // The chooser may know there is no such move.
    if (sevenTiles && !sevenPossible_) {
      if (shorterCut) break;
      continue;
    }
    const std::int64_t bound = withoutBonus + (sevenTiles ? ZevenzetBonus : 0);
    if (bound < need) {
      seven = seven || sevenTiles;
      if (shorterCut) break;
      continue;
    }
    // Else the word's letters may tell (looked up only here, where the score does not cut).
    if (!sevenTiles || SevenTilesMaySpell(position, length, span)) return true;
    if (shorterCut) break;
  }
  if (seven) sevenCut_ = true;
  return false;
}

// Whether the placements from position on, after the word so far, are built: all of them unless
// the chooser cuts (Floor, SevenTilesOnly).
template <bool Ascending>
bool Generator<Ascending>::MayGo(int position, int length, const Tally& tally) {
  if (sevensOnly_) return SevenTilesMayFollow(position, length, tally);
  return floor_ == 0 || MayReach(position, length, tally);
}

// Whether a seven-tile move may be laid from position on: the tiles left in hand fit on the
// squares from there (the extension span of that many tiles exists) and may spell a word.
template <bool Ascending>
bool Generator<Ascending>::SevenTilesMayFollow(int position, int length, const Tally& tally) const {
  const int left = RackSize - tally.tiles;
  if (left < 1 || left > tiles_ - tally.tiles) return false;
  const ExtensionSpan& span = extensions_->At(horizontal_ ? lineIndex_ - 1 : BoardLines + lineIndex_ - 1, position, left);
  return span.wordMultiplier != 0 && SevenTilesMaySpell(position, length, span);
}

// Whether laying every tile left in hand on the extension span from position on may spell a
// word, after the word so far in word_[0..length) on the squares just before position. Such a
// move lays all the rack's tiles, so its word has exactly the letters of the rack's tiles (a
// blank's the letter it is laid as), of the tiles lying in the word before position and of those
// lying in the span: all known but the letters of the blanks still in hand. When no letters for
// them make the bag of a word, there is no such move.
template <bool Ascending>
bool Generator<Ascending>::SevenTilesMaySpell(int position, int length, const ExtensionSpan& span) const {
  const LongWordLetters* words = extensions_->longWords;
  if (!words) return true;
  LetterBag bag = rackLetters_ + span.lying;
  // The blanks in hand are those of the rack not laid in the word so far (counted from the word,
  // since a left part's tiles are still in counts_ when it is looked at).
  int blanksLeft = rackBlanks_;
  const Line& line = *line_;
  for (int i = 0; i < length; ++i) {
    const LineCell& cell = line[position - length + i];
    if (!cell.empty) {
      bag.Add(cell.letter);
    } else if (IsBlank(word_[i])) {
      bag.Add(CodeOf(word_[i]));
      --blanksLeft;
    }
  }
  return blanksLeft > 2 || MayBeWordWithMore(*words, bag, blanksLeft);
}

// The list's answer for the bag with `more` blanks, remembered for this generation: the bags of a
// rack's seven-tile placements are its tiles, the tiles lying in the span and the blanks' letters,
// so the same few come back for many left parts and anchors, and each lookup misses the cache.
template <bool Ascending>
bool Generator<Ascending>::MayBeWordWithMore(const LongWordLetters& words, const LetterBag& bag, int more) const {
  const std::uint64_t hash = (bag.low * 0x9E3779B97F4A7C15ull) ^ (bag.high * 0xC2B2AE3D27D4EB4Full) ^
                             static_cast<std::uint64_t>(more);
  SpellAnswer& known = spellAnswers_[static_cast<std::size_t>(hash >> 57)];
  if (known.more != more + 1 || !(known.bag == bag)) {
    known.bag = bag;
    known.more = static_cast<std::int8_t>(more + 1);
    known.mayBeWord = words.MayBeWordWithMore(bag, more);
  }
  return known.mayBeWord;
}

// ExtendRight through the anchor from a left part: its tiles taken out of the hand and scored
// on the squares just before the anchor.
template <bool Ascending>
void Generator<Ascending>::FromLeftPart(const LeftPart& part) {
  const int length = part.length;
  const auto hand = counts_;
  Tally tally;
  for (int i = 0; i < length; ++i) {
    const unsigned k = TileKind(i);
    if (--counts_[k] == 0) rackMask_ &= ~Bit(k);
    tally.Lay((*line_)[anchor_ - length + i], values_[k]);
  }
  ExtendFrom(part.node, part.isWord != 0, anchor_, length, tally);
  counts_ = hand;
  rackMask_ = baseMask_;
}

// The rules' ExtendRight from an empty square (or the border) at position, the word so far in
// word_[0..length - 1] and node: the word is recorded when it is one and covers the anchor, and
// every tile in hand that the square allows and the letter tree continues is laid there, the
// tiles lying after it followed at once. A descent that could neither record a move nor lay
// another tile is not made.
template <bool Ascending>
void Generator<Ascending>::ExtendFrom(TreeNode node, bool isWord, int position, int length, Tally tally) {
  const Line& line = *line_;
  if (isWord && position != anchor_) RecordMove(length, position, tally);
  if (position >= GridSize - 1) return;
  if (!MayGo(position, length, tally)) return;
  const LineCell& cell = line[position];
  ForEachChild(node, cell.allowed & Available(), [&](TreeNode child, unsigned k) {
    // The tiles after the square continue the word whichever tile is laid on it.
    TreeNode next = child;
    bool word = NodeEndOfWord(child.value);
    int end = position + 1;
    int followed = length + 1;
    std::int64_t tileSum = 0;
    while (!line[end].empty) {
      if (!FindChild(next, line[end].letter)) return;
      word_[followed++] = static_cast<char>(line[end].letter | 64);
      tileSum += line[end].value;
      ++end;
      word = NodeEndOfWord(next.value);
    }
    LayFromHand(k, [&](bool blank) {
      if (!word && (end >= GridSize - 1 || !(next.children & line[end].allowed & Available()))) return;
      SetLetter(length, k, blank);
      Tally laid = tally;
      laid.Lay(cell, values_[blank ? 0 : k]);
      laid.sum += tileSum;
      ExtendFrom(next, word, end, followed, laid);
    });
  });
}

template <bool Ascending>
void Generator<Ascending>::RecordMove(int length, int endPlus1, const Tally& tally) {
  if (length < 2) return;
  const int start = endPlus1 - length;
  const int row = horizontal_ ? lineIndex_ : start;
  const int column = ColumnLetter(horizontal_ ? start : lineIndex_);
  if (tally.tiles == RackSize) zevenzet_ = true;
  const auto score = static_cast<std::int32_t>(tally.Score());
  Keep(length, row, column, score);
  if (fileSquares_) {
    // Filled in place: the word's text is copied once, into storage the list keeps.
    Move& move = state_.squareMoves[(row - 1) * BoardSize + (column - 65)].emplace_back();
    move.word.assign(word_, static_cast<std::size_t>(length));
    move.row = row;
    move.column = column;
    move.horizontal = horizontal_;
    move.score = score;
  }
}

template <bool Ascending>
void Generator<Ascending>::Keep(int length, int row, int column, std::int32_t score) {
  KeepInTable(g_.topMoves, capacity_, score, [&](TopMoveSlot& slot) {
    std::copy(word_, word_ + length, slot.word.begin());
    slot.length = static_cast<std::uint8_t>(length);
    slot.horizontal = horizontal_;
    slot.row = row;
    slot.column = column;
    slot.score = score;
    if (entrants_) entrants_->push_back(slot);
  });
}


// Runs the first-turn or the later-turn generation with the generator that suits the list;
// returns whether a move that lays seven tiles was scored.
bool RunSearch(GameState& state, const WordIndex& index, const SearchMode& mode) {
  auto run = [&](auto& generator) {
    if (mode.firstTurn) {
      generator.FirstMoves();
    } else {
      generator.LaterMoves();
    }
    return generator.Zevenzet();
  };
  if (index.ascending) {
    Generator<true> generator(state, index, mode);
    return run(generator);
  }
  Generator<false> generator(state, index, mode);
  return run(generator);
}

}  // namespace

}  // namespace rasterbok
