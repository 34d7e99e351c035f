#include "engine/best_move_search.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/generator.h"
#include "engine/replay_check.h"

namespace rasterbok {
namespace {

constexpr std::int64_t NoMove = std::numeric_limits<std::int64_t>::min();
constexpr LetterMask LetterBits = 0x07FFFFFEu;  // bits 1..26, the letters A..Z

// Why a bound is never below the score of a move it covers.
//
// A later turn's move built from an anchor at position p of a line covers the squares s..e of
// that line: s is the start of the tiles lying just before p when there are any (leftLimit < 0),
// else one of p - leftLimit .. p (the left part takes at most leftLimit free squares); e >= p,
// the square after e is empty or the border (the generator records a word only there), e > s,
// and every empty square q >= p of s..e allows some letter (the generator lays a tile only where
// the cross-check has the letter's bit). Every empty square of s..e gets a rack tile, so the
// number t of empty squares is at most the tiles in hand. AddAnchorBounds goes through exactly
// these spans, stopping a start's ends at the first square that allows no letter or at the eighth
// empty square.
//
// The generator scores a move as its Tally does: with W the product of the word premiums of the
// laid squares, T the sum of the values of the tiles lying in s..e, and for a laid square q the
// letter premium l(q), word premium w(q), cross sum x(q) and cross(q) whether a word forms across,
//   score = W * (T + sum l(q) v(q)) + sum over cross(q) of (x(q) + l(q) v(q)) w(q) + bonus
//         = K + sum c(q) v(q) + bonus,
// with K = W T + sum over cross(q) of x(q) w(q), c(q) = l(q) (W + (cross(q) ? w(q) : 0)) >= 0,
// v(q) the letter value of the tile laid on q (the blank's entry for a blank) and bonus
// ZevenzetBonus when t = 7. K, W, c and t depend on the span alone; only the v(q) depend on the
// rack. The v(q) are the values of t different tiles of the rack; raising a negative value to 0
// never lowers the sum, for c >= 0. Split the laid squares into those with a cross-check (some
// letter is refused there) and the free ones. On a square q with a cross-check only a tile in
// hand whose letter the check allows can lie (a blank: any allowed letter), so v(q) <= cap(q), the
// highest such value, and when no tile in hand fits, no move covers the span. On the f free
// squares, with their c sorted high to low as c1 >= ... >= cf and the rack's values as
// r1 >= r2 >= ..., the sum of c(q) v(q) is at most c1 r1 + ... + cf rf (rearrangement: pairing
// the largest factors gives the largest sum of products, and the f largest values of the rack
// are never worse than others, the factors not being negative). The two parts are bounded apart,
// which can only count a tile twice, never too little. So the span's bound, K + bonus + the
// checked squares' c(q) cap(q) + the free squares' c1 r1 + ... + cf rf, is at least the score of
// every move covering it, and BoundOf takes the largest over the spans of the anchor that the
// tiles in hand allow (t at most their number). A left part of n tiles starts its words at p - n,
// so the spans of that start bound every move built on it (byLeft).
//
// A span of seven empty squares takes every tile of a rack of seven, so the word of a move
// covering it has exactly the letters of those tiles and of the tiles lying in the span. Without
// a blank among them those letters are known; when no word of seven letters or more has them
// (LongWordLetters answers false only then), no move covers the span, and it is left out. An
// anchor none of whose spans of seven remain has no seven-tile move.
//
// Nor where those letters are a word's but no such word fits the span (SevenTilesFit). The
// move's word lies on s..e exactly, so it has e - s + 1 letters, the letter of each tile lying
// in the span at that tile's place, and on each empty square q >= p a letter that q's
// cross-check allows (the generator lays a tile only there, a blank too, by the letter it is
// laid as); the squares before p take any letter. Its letters are the rack's tiles but the
// blanks, the letters lying in the span and the one or two letters the blanks stand for:
// SevenTilesFit tries every letter (every pair, in increasing order) for them and asks
// LongWordLetters::AnyWord for the list's words with exactly those letters, which holds every
// word of 7 to 15 letters, whatever the span's length. Where none of them has the letters lying
// at those places and letters the checks allow (compared at the places a packed word holds, the
// rest left out, which only lets more words fit), there is no such move.
//
// The first turn's words lie in row 8 over H8 (GenerateFirstMoves): a word of L letters at one of
// the starts 9 - L .. 8 of an empty board scores W * sum l(i) v(i) + bonus, with no cross words
// and no tiles. With maxW(L) the largest W over those starts and m(L) the most squares with a
// letter premium in any of them, each of premium at most lmax, sum l(i) v(i) <= sum v(i) +
// (lmax - 1) * m(L) * vmax, vmax the largest value of the rack (values raised to 0 as above), and
// sum v(i) is at most the sum of the L largest values of the rack. A word of seven letters lays
// the seven tiles and has their letters, so where NoSevenTileWord holds for them alone, L = 7
// is left out.

// A later turn's search in the order of the anchors' bounds, highest first, and among equal
// bounds in generation order. It keeps the best move found with its anchor's place in generation
// order; a move of a later anchor wins only with a higher score, of an earlier anchor with an equal
// one as well, so the winner is the one the whole generation puts first. An anchor whose bound
// cannot beat the best (nor reach above `above`) is not searched; once the bounds fall below
// what must be beaten the search ends.
class BoundOrder final : public AnchorChooser {
 public:
  struct Entry {
    std::int64_t bound = 0;
    int order = 0;   // the anchor's place in generation order
    int line = 0;
    int anchor = 0;
    bool sevenTiles = false;  // some placement through it may lay seven tiles
    std::array<std::int64_t, RackSize> byLeft{};  // the bound by the length of the left part
  };

  BoundOrder(GameState& state, std::vector<Entry> entries, std::int32_t above, bool ties,
             const ExtensionBounds& extensions)
      : state_(state), entries_(std::move(entries)), searched_(entries_.size(), 0), above_(above), ties_(ties),
        extensions_(extensions) {
    // Only the anchors that may reach above `above` are ever searched in order: those come
    // first, sorted; the others stay behind them as they are, for the seven-tile flag.
    const auto searchable = std::partition(entries_.begin(), entries_.end(),
                                           [&](const Entry& entry) { return entry.bound > above_; });
    std::sort(entries_.begin(), searchable, [](const Entry& a, const Entry& b) {
      return a.bound != b.bound ? a.bound > b.bound : a.order < b.order;
    });
  }

  bool Next(bool /*sevenTilesScored*/, bool sevenTilesCut, int& lineNumber, int& anchorIndex,
            std::uint32_t& leftLengths) override {
    if (current_ >= 0) {
      // An anchor whose search cut off a placement that might lay seven tiles is asked again
      // for the seven-tile flag.
      searched_[static_cast<std::size_t>(current_)] = sevenTilesCut ? 0 : 1;
      Collect();
      // Once the best is tied, the generation in its own order settles it, up to the last anchor
      // that has a move of the best score: it then finds the moves of the anchors before that
      // one too, so only those after it are searched meanwhile. A higher best, not tied, ends
      // that: the anchors passed over are searched after all. (Below the floor the table may
      // hold some moves and miss others: only a best above `above` is known.)
      const bool tiedBest = ties_ && tied_ && bestScore_ > above_;
      if (settling_ && !tiedBest) {
        revisit_.insert(revisit_.end(), passedOver_.rbegin(), passedOver_.rend());
        passedOver_.clear();
      }
      settling_ = tiedBest;
    }
    current_ = -1;
    // The anchors passed over come back highest bound first, before those of lower bounds.
    while (!revisit_.empty()) {
      const std::size_t i = revisit_.back();
      revisit_.pop_back();
      if (Wanted(i)) return Choose(i, lineNumber, anchorIndex, leftLengths);
    }
    for (; next_ < entries_.size(); ++next_) {
      const Entry& entry = entries_[next_];
      if (entry.bound <= above_ || entry.bound < bestScore_) return false;
      if (Wanted(next_)) return Choose(next_++, lineNumber, anchorIndex, leftLengths);
    }
    return false;
  }

  // Left parts longer than any that may reach above `above` are never asked for. (A fixed start
  // of tiles before an anchor needs no left part.)
  int LongestLeftPart() const override {
    int longest = -1;
    for (const Entry& entry : entries_) {
      if (entry.bound <= above_) break;
      for (int length = RackSize - 1; length > longest; --length) {
        if (entry.byLeft[static_cast<std::size_t>(length)] > above_) longest = length;
      }
    }
    return longest;
  }

  // The lowest score of a move of the anchor being searched that could change the answer (see
  // Useful), at least 1 since moves of 0 points are never kept.
  std::int32_t Floor() const override {
    const Entry& entry = entries_[static_cast<std::size_t>(current_)];
    const bool tieCounts = ties_ ? !Covered(entry) : entry.order < bestOrder_;
    const std::int32_t tie = tieCounts ? bestScore_ : bestScore_ + 1;
    return std::max({above_ + 1, tie, 1});
  }

  // Without a blank in hand the letter tree prunes the placements of an anchor about as well as
  // the bounds do, at less cost per step: the anchor is searched whole (its left parts still
  // chosen by their bounds).
  const ExtensionBounds* Extensions() const override {
    return state_.generator.rackCounts[0] > 0 ? &extensions_ : nullptr;
  }
  bool SevenTilesPossible() const override { return entries_[static_cast<std::size_t>(current_)].sevenTiles; }

  // Whether a move of this bound at the anchor of this place in generation order could change the
  // answer: it must reach above `above` and beat the best, or tie it where a tie counts (ties
  // wanted, or an anchor earlier in generation order, to which a tie goes).
  bool Useful(std::int64_t bound, int order) const {
    if (bound <= above_ || bound < bestScore_) return false;
    return bound > bestScore_ || ties_ || order < bestOrder_;
  }

  // Whether entry i is to be searched now; one that settling covers is passed over.
  bool Wanted(std::size_t i) {
    const Entry& entry = entries_[i];
    if (entry.bound <= above_ || !Useful(entry.bound, entry.order)) return false;
    if (Covered(entry) && entry.bound <= bestScore_) {
      passedOver_.push_back(i);
      return false;
    }
    return true;
  }

  bool Choose(std::size_t i, int& lineNumber, int& anchorIndex, std::uint32_t& leftLengths) {
    const Entry& entry = entries_[i];
    current_ = static_cast<int>(i);
    lineNumber = entry.line;
    anchorIndex = entry.anchor;
    // Left parts whose words cannot be useful either are not built on: the moves of this anchor
    // that could change the answer come from the others.
    leftLengths = 0;
    for (int length = 0; length < RackSize; ++length) {
      const std::int64_t bound = entry.byLeft[static_cast<std::size_t>(length)];
      if (Useful(bound, entry.order) && (!Covered(entry) || bound > bestScore_)) leftLengths |= 1u << length;
    }
    return true;
  }

  // While settling, an anchor before the last with the best score: only a higher score there
  // matters, the settling generation finds its ties.
  bool Covered(const Entry& entry) const { return settling_ && entry.order <= lastBestOrder_; }

  // The anchors with a seven-tile placement that were not searched.
  std::vector<Entry> UnsearchedSevens() const {
    std::vector<Entry> left;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!searched_[i] && entries_[i].sevenTiles) left.push_back(entries_[i]);
    }
    return left;
  }

  std::int32_t BestScore() const { return bestScore_; }
  // With ties wanted, the place in generation order of the last anchor that has a move of the
  // best score: every anchor whose bound reaches the best score is searched (or, once settling,
  // lies before that place), and its own table shows its highest score.
  int LastBestOrder() const { return lastBestOrder_; }
  // Whether the answer is left to the generation in its own order up to LastBestOrder (see Next).
  bool Settling() const { return settling_; }
  const std::vector<Entry>& Entries() const { return entries_; }
  const TopMoveSlot& BestSlot() const { return bestSlot_; }

 private:
  // The best of the anchor just searched: the first slot of the highest score (the table has one
  // slot, or two when ties are wanted: two of the highest score are a tie).
  void Collect() {
    TopMoveTable& table = state_.generator.topMoves;
    const Entry& entry = entries_[static_cast<std::size_t>(current_)];
    int best = -1;
    for (int i = 0; i < table.used; ++i) {
      if (best < 0 || table.slots[i].score > table.slots[best].score) best = i;
    }
    if (best >= 0) {
      const TopMoveSlot& slot = table.slots[best];
      const bool tiedHere = table.used == 2 && table.slots[0].score == table.slots[1].score;
      if (slot.score > bestScore_) {
        bestScore_ = slot.score;
        bestOrder_ = entry.order;
        lastBestOrder_ = entry.order;
        bestSlot_ = slot;
        tied_ = tiedHere;
      } else if (slot.score == bestScore_) {
        tied_ = true;
        lastBestOrder_ = std::max(lastBestOrder_, entry.order);
        if (entry.order < bestOrder_) {
          bestOrder_ = entry.order;
          bestSlot_ = slot;
        }
      }
    }
    FreeTopMoves(state_.generator);
  }

  GameState& state_;
  std::vector<Entry> entries_;
  std::vector<char> searched_;
  std::size_t next_ = 0;
  int current_ = -1;
  const std::int32_t above_;
  const bool ties_;
  std::int32_t bestScore_ = 0;   // moves of 0 points are never kept
  int bestOrder_ = 0;
  int lastBestOrder_ = 0;
  bool tied_ = false;
  bool settling_ = false;
  std::vector<std::size_t> passedOver_;   // entries passed over while settling, highest bound first
  std::vector<std::size_t> revisit_;      // those to search after all, highest bound last
  TopMoveSlot bestSlot_;
  const ExtensionBounds& extensions_;
};

// Searches the given anchors until one of them has a seven-tile move, building only the
// placements that may still make one.
class UntilSevenTiles final : public AnchorChooser {
 public:
  UntilSevenTiles(std::vector<BoundOrder::Entry> entries, const ExtensionBounds& extensions)
      : entries_(std::move(entries)), extensions_(extensions) {}

  const ExtensionBounds* Extensions() const override { return &extensions_; }
  bool SevenTilesOnly() const override { return true; }

  int LongestLeftPart() const override { return RackSize - 1; }

  bool Next(bool sevenTilesScored, bool /*sevenTilesCut*/, int& lineNumber, int& anchorIndex,
            std::uint32_t& leftLengths) override {
    if (sevenTilesScored || next_ >= entries_.size()) return false;
    leftLengths = ~0u;
    lineNumber = entries_[next_].line;
    anchorIndex = entries_[next_].anchor;
    ++next_;
    return true;
  }

 private:
  std::vector<BoundOrder::Entry> entries_;
  std::size_t next_ = 0;
  const ExtensionBounds& extensions_;
};

// The table of the whole generation again, up to a given anchor, for settling a tie: the anchors in
// generation order into a table of the state's capacity, every move built as the whole
// generation builds it, but for the anchors, and the left parts of an anchor, whose bound is
// below what the table still takes once it is full. Those moves could not enter it (what it takes
// only rises), so the moves that enter, and the slots they take, are the whole generation's.
class GenerationOrder final : public AnchorChooser {
 public:
  GenerationOrder(const GameState& state, std::vector<BoundOrder::Entry> entries, int lastOrder)
      : table_(state.generator.topMoves), capacity_(TopMoveCapacity(state)), entries_(std::move(entries)),
        lastOrder_(lastOrder) {
    std::sort(entries_.begin(), entries_.end(),
              [](const BoundOrder::Entry& a, const BoundOrder::Entry& b) { return a.order < b.order; });
  }

  bool Next(bool /*sevenTilesScored*/, bool /*sevenTilesCut*/, int& lineNumber, int& anchorIndex,
            std::uint32_t& leftLengths) override {
    const bool full = table_.used >= capacity_;
    const std::int64_t takes = full ? std::int64_t{table_.slots[table_.weakest].score} + 1 : 1;
    for (; next_ < entries_.size() && entries_[next_].order <= lastOrder_; ++next_) {
      const BoundOrder::Entry& entry = entries_[next_];
      if (entry.bound < takes) continue;
      lineNumber = entry.line;
      anchorIndex = entry.anchor;
      leftLengths = ~0u;
      if (full) {
        for (int length = 0; length < RackSize; ++length) {
          if (entry.byLeft[static_cast<std::size_t>(length)] < takes) leftLengths &= ~(1u << length);
        }
      }
      ++next_;
      return true;
    }
    return false;
  }
  int LongestLeftPart() const override { return RackSize - 1; }

 private:
  const TopMoveTable& table_;
  const int capacity_;
  std::vector<BoundOrder::Entry> entries_;
  const int lastOrder_;
  std::size_t next_ = 0;
};

// A tie goes to the slot the whole generation's table gives it, which every move that entered the
// table before decides, low ones too. A move leaves the table only for one that scores more, so
// no move after the last of the best score (at lastOrder) can take a slot from those, and the
// generation stops there. The entries: the bounds of every anchor that may have a move.
std::optional<Move> SettleTie(GameState& state, std::vector<BoundOrder::Entry> entries, int lastOrder) {
  GenerationOrder replay(state, std::move(entries), lastOrder);
  GenerateChosenAnchors(state, replay, TopMoveCapacity(state));
  return FirstRankedMove(state);
}

// A move as a label shows it: "WORD H8h 40", or "no move".
std::string MoveLabel(const std::optional<Move>& move) {
  if (!move) return "no move";
  return move->word + " " + static_cast<char>(move->column) + std::to_string(move->row) + (move->horizontal ? "h " : "v ") +
         std::to_string(move->score);
}

std::string AnswerLabel(const std::optional<Move>& best, bool zevenzet) {
  return MoveLabel(best) + (zevenzet ? ", zevenzet" : "");
}

#if RASTERBOK_CHECK_INVARIANTS
// The checking build's proof of the fast path: its answer against the plain path's on the same
// board and rack, which GenerateBestMoveAgain leaves as it found them.
void AssertAgreesWithPlainPath(GameState& state, bool firstTurn, const std::optional<BestMoveAnswer>& answer,
                               std::optional<std::int32_t> above) {
  AssertFastPathAgrees(BestMoveDisagreement(GenerateBestMoveAgain(state, firstTurn), answer, above));
}
#endif

// The answer of the whole generation (the first turn's).
BestMoveAnswer WholeGenerationAnswer(GameState& state, bool firstTurn) {
  const BestMoveFound found = GenerateBestMoveAgain(state, firstTurn);
  BestMoveAnswer answer;
  answer.best = found.best;
  answer.zevenzet = found.zevenzet;
  return answer;
}

}  // namespace

std::string BestMoveDisagreement(const BestMoveFound& plain, const std::optional<BestMoveAnswer>& answer,
                                 std::optional<std::int32_t> above) {
  const bool beats = !above || (plain.best && plain.best->score > *above);
  if (answer ? beats && answer->best == plain.best && answer->zevenzet == plain.zevenzet : !beats) return {};
  const std::string question = above ? "beats " + std::to_string(*above) + "?" : std::string("best");
  return "bounded best-move search (" + question + ") answered " +
         (answer ? AnswerLabel(answer->best, answer->zevenzet) : std::string("no")) + ", the plain path " +
         (beats ? AnswerLabel(plain.best, plain.zevenzet) : std::string("no"));
}

int SortedRackValues(const GameState& state, std::array<std::int64_t, RackSize>& values) {
  values.fill(0);
  int tiles = 0;
  for (int k = 0; k < LetterKinds; ++k) {
    const int count = std::clamp(state.generator.rackCounts[k], 0, MaxWordLength + 1);
    const std::int64_t value = std::max<std::int64_t>(state.letterTable.values[k], 0);
    for (int i = 0; i < count; ++i, ++tiles) {
      if (tiles >= RackSize && value <= values[RackSize - 1]) continue;
      // Insertion into the first RackSize, highest first.
      int j = std::min(tiles, RackSize - 1);
      for (; j > 0 && values[j - 1] < value; --j) values[j] = values[j - 1];
      values[j] = value;
    }
  }
  return tiles;
}

BestMoveSearch::BestMoveSearch(const GameState& state, bool firstTurn) : firstTurn_(firstTurn) {
  if (state.wordIndex) longWords_ = &LongWordLettersOf(*state.wordIndex);
  const GeneratorState& g = state.generator;
  if (firstTurn) {
    for (int r = 1; r <= BoardSize; ++r) {
      for (int c = 1; c <= BoardSize; ++c) emptyBoard_ = emptyBoard_ && g.grid[r][c].empty;
    }
    for (int length = 2; length <= RackSize; ++length) {
      FirstTurnLength& figures = firstTurnLengths_[static_cast<std::size_t>(length - 1)];
      for (int start = CentreRow + 1 - length; start <= CentreRow; ++start) {
        std::int64_t product = 1;
        int withPremium = 0;
        for (int p = start; p < start + length; ++p) {
          const int premium = PremiumAt(CentreRow, p);
          if (premium < 0) product *= -premium;
          if (premium > 1) ++withPremium;
          figures.letterPremium = std::max<std::int64_t>(figures.letterPremium, premium);
        }
        figures.wordMultiplier = std::max(figures.wordMultiplier, product);
        figures.premiumSquares = std::max(figures.premiumSquares, withPremium);
      }
    }
    return;
  }
  extensions_ = MakeExtensionBounds(state);
  extensions_.longWords = longWords_;
  for (int line = 0; line < 2 * BoardLines; ++line) {
    for (int p = 1; p <= BoardSize; ++p) {
      const LineCell& cell = g.lines[line][p];
      if (cell.empty && (cell.allowed & LetterBits) != LetterBits) {
        checked_.push_back({static_cast<std::uint8_t>(line), static_cast<std::uint8_t>(p), cell.allowed & LetterBits});
      }
    }
    for (int a = 0; a < g.anchorCounts[line]; ++a) AddAnchorBounds(state, line, a);
  }
}

void BestMoveSearch::AddAnchorBounds(const GameState& state, int lineNumber, int a) {
  const GeneratorState& g = state.generator;
  const Line& line = g.lines[lineNumber];
  const Anchor& anchor = g.anchors[lineNumber][a];
  const int p = anchor.position;
  AnchorBounds bounds;
  bounds.line = static_cast<std::int8_t>(lineNumber);
  bounds.anchor = static_cast<std::int8_t>(a);
  bounds.firstSpan = static_cast<std::uint32_t>(spans_.size());
  int firstStart = p;
  int lastStart = p;
  if (anchor.leftLimit < 0) {
    while (!line[firstStart - 1].empty) --firstStart;
    lastStart = firstStart;
  } else {
    firstStart = p - std::min<int>(anchor.leftLimit, RackSize - 1);
  }
  for (int s = firstStart; s <= lastStart; ++s) {
    std::int64_t w = 1;
    std::int64_t tileSum = 0;
    std::int64_t crossConstant = 0;
    int t = 0;
    std::array<int, RackSize> laid{};
    LetterBag lying;   // the letters of the tiles in s..e
    for (int e = s; e <= BoardSize; ++e) {
      const LineCell& cell = line[e];
      if (cell.empty) {
        if (e >= p && (cell.allowed & LetterBits) == 0) break;
        if (t == RackSize) break;
        laid[static_cast<std::size_t>(t++)] = e;
        w *= cell.wordMultiplier;
        if (cell.crossWord) crossConstant += static_cast<std::int64_t>(cell.crossSum) * cell.wordMultiplier;
      } else {
        tileSum += cell.value;
        lying.Add(cell.letter);
      }
      if (e < p || e == s || !line[e + 1].empty) continue;
      SpanBound span;
      span.constant = w * tileSum + crossConstant;
      span.tiles = static_cast<std::uint8_t>(t);
      span.leftLength = static_cast<std::uint8_t>(anchor.leftLimit < 0 ? 0 : p - s);
      for (int i = 0; i < t; ++i) {
        const int q = laid[static_cast<std::size_t>(i)];
        const LineCell& square = line[q];
        const auto c = static_cast<std::int32_t>(square.letterMultiplier * (w + (square.crossWord ? square.wordMultiplier : 0)));
        if ((square.allowed & LetterBits) != LetterBits) {
          span.checkedCoefficient[span.checkedCount] = c;
          span.checkedSquare[span.checkedCount++] = static_cast<std::uint8_t>(q);
        } else {
          // Highest first; an insertion of at most seven.
          int j = span.freeCount++;
          for (; j > 0 && span.freeCoefficient[static_cast<std::size_t>(j - 1)] < c; --j) {
            span.freeCoefficient[static_cast<std::size_t>(j)] = span.freeCoefficient[static_cast<std::size_t>(j - 1)];
          }
          span.freeCoefficient[static_cast<std::size_t>(j)] = c;
        }
      }
      if (t == RackSize) {
        bounds.sevenTiles = true;
        const auto known = std::find(sevenBags_.begin(), sevenBags_.end(), lying);
        span.sevenBag = static_cast<std::int16_t>(known - sevenBags_.begin());
        if (known == sevenBags_.end()) sevenBags_.push_back(lying);
        span.sevenSquares = static_cast<std::int16_t>(sevenSquares_.size());
        sevenSquares_.push_back(SevenSquaresOf(line, p, s, e));
      }
      spans_.push_back(span);
    }
  }
  bounds.endSpan = static_cast<std::uint32_t>(spans_.size());
  const auto sevens = std::stable_partition(spans_.begin() + bounds.firstSpan, spans_.end(),
                                            [](const SpanBound& span) { return span.tiles < RackSize; });
  bounds.firstSevenSpan = static_cast<std::uint32_t>(sevens - spans_.begin());
  for (std::uint32_t i = bounds.firstSpan; i < bounds.endSpan; ++i) {
    SpanBound& span = spans_[i];
    if (span.tiles == RackSize) {
      bounds.quickSevenConstant = std::max(bounds.quickSevenConstant, span.constant + ZevenzetBonus);
    } else {
      bounds.quickConstant = std::max(bounds.quickConstant, span.constant);
    }
    std::int64_t checked = 0;
    for (int j = 0; j < span.checkedCount; ++j) checked += span.checkedCoefficient[static_cast<std::size_t>(j)];
    bounds.quickChecked = std::max(bounds.quickChecked, checked);
    span.coefficients = checked;
    for (int j = 0; j < span.freeCount; ++j) {
      bounds.quickFree[static_cast<std::size_t>(j)] =
          std::max(bounds.quickFree[static_cast<std::size_t>(j)], span.freeCoefficient[static_cast<std::size_t>(j)]);
      span.coefficients += span.freeCoefficient[static_cast<std::size_t>(j)];
    }
  }
  if (bounds.endSpan > bounds.firstSpan) anchors_.push_back(bounds);
}

// At least BoundOf: every span's bound is its constant and bonus, at most quickConstant (of fewer
// than seven tiles) or quickSevenConstant (of seven), plus its checked squares' coefficients
// times their caps, each cap the value of a tile in hand and so at most the largest value
// (rack.values[0]), plus its free coefficients, each at most quickFree in its place, times the
// rack's values high to low; every factor is at least 0.
std::int64_t BestMoveSearch::QuickBound(const AnchorBounds& bounds, const RackPart& rack, std::int64_t* fewer) const {
  std::int64_t squares = bounds.quickChecked * rack.values[0];
  for (int j = 0; j < RackSize; ++j) squares += bounds.quickFree[static_cast<std::size_t>(j)] * rack.values[static_cast<std::size_t>(j)];
  if (fewer) *fewer = bounds.quickConstant + squares;
  return std::max(bounds.quickConstant, bounds.quickSevenConstant) + squares;
}

BestMoveSearch::RackPart BestMoveSearch::RackPartOf(const GameState& state) const {
  RackPart rack;
  rack.tiles = SortedRackValues(state, rack.values);
  const auto& counts = state.generator.rackCounts;
  LetterMask inHand = 0;
  for (int k = 1; k < LetterKinds; ++k) {
    if (counts[k] > 0) inHand |= LetterMask{1} << k;
  }
  const bool blank = counts[0] > 0;
  const std::int64_t blankValue = std::max<std::int64_t>(state.letterTable.values[0], 0);
  for (const CheckedSquare& square : checked_) {
    std::int64_t cap = blank && square.allowed != 0 ? blankValue : -1;
    for (LetterMask fits = square.allowed & inHand; fits != 0; fits &= fits - 1) {
      cap = std::max<std::int64_t>(cap, std::max<std::int64_t>(state.letterTable.values[std::countr_zero(fits)], 0));
    }
    rack.cap[square.line][square.position] = cap;
  }
  rack.sevenMayBeWord.assign(sevenBags_.size(), Unknown);
  rack.sevenTileRack = SevenTileLetters(state, rack.sevenTileLetters);
  rack.blanks = counts[0];
  return rack;
}

bool BestMoveSearch::SevenMayBeWord(RackPart& rack, int bag) const {
  std::uint8_t& known = rack.sevenMayBeWord[static_cast<std::size_t>(bag)];
  if (known == Unknown) {
    // NoSevenTileWord with the rack's part made once.
    const bool noWord = rack.sevenTileRack &&
                        !longWords_->MayBeWordWithMore(rack.sevenTileLetters + sevenBags_[static_cast<std::size_t>(bag)], rack.blanks);
    known = noWord ? 0 : 1;
  }
  return known != 0;
}

std::int64_t BestMoveSearch::BoundOf(const AnchorBounds& bounds, RackPart& rack, std::int64_t threshold,
                                     std::array<std::int64_t, RackSize>* byLeft, bool* seven,
                                     bool sevenSpansOnly) const {
  std::int64_t best = NoMove;
  if (byLeft) byLeft->fill(NoMove);
  if (seven) *seven = false;
  const auto& caps = rack.cap[static_cast<std::size_t>(bounds.line)];
  for (std::uint32_t i = sevenSpansOnly ? bounds.firstSevenSpan : bounds.firstSpan; i < bounds.endSpan; ++i) {
    const SpanBound& span = spans_[i];
    if (span.tiles > rack.tiles) continue;
    std::int64_t bound = span.constant + (span.tiles == RackSize ? ZevenzetBonus : 0);
    // Every coefficient is at least 0 and every cap and value at most the highest value in hand,
    // so a span without seven tiles is bounded by its coefficients' sum times that value too;
    // where even that is at most the threshold, it is counted at that, without its squares (a
    // span no tile in hand fits counted as well), which can only make the bounds higher.
    if (span.sevenBag < 0 && bound + span.coefficients * rack.values[0] <= threshold) {
      bound += span.coefficients * rack.values[0];
      best = std::max(best, bound);
      if (byLeft) (*byLeft)[span.leftLength] = std::max((*byLeft)[span.leftLength], bound);
      continue;
    }
    bool possible = true;
    for (int j = 0; j < span.checkedCount; ++j) {
      const std::int64_t cap = caps[span.checkedSquare[static_cast<std::size_t>(j)]];
      if (cap < 0) {
        possible = false;
        break;
      }
      bound += span.checkedCoefficient[static_cast<std::size_t>(j)] * cap;
    }
    if (!possible) continue;
    for (int j = 0; j < span.freeCount; ++j) {
      bound += span.freeCoefficient[static_cast<std::size_t>(j)] * rack.values[static_cast<std::size_t>(j)];
    }
    // The letters are looked up only where the bound is above the threshold; below it the span
    // is kept as it is, which can only make the bounds higher.
    if (span.sevenBag >= 0) {
      if (bound > threshold && (!SevenMayBeWord(rack, span.sevenBag) || !SevenTilesFit(span, rack))) continue;
      if (seven) *seven = true;
    }
    best = std::max(best, bound);
    if (byLeft) (*byLeft)[span.leftLength] = std::max((*byLeft)[span.leftLength], bound);
  }
  return best;
}

BestMoveSearch::SevenSquares BestMoveSearch::SevenSquaresOf(const Line& line, int anchor, int s, int e) {
  SevenSquares squares;
  // Only the places a packed word holds are compared.
  for (int q = s; q <= std::min(e, s + LongWordLetters::PackedLetters - 1); ++q) {
    const LineCell& square = line[q];
    if (!square.empty) {
      squares.lyingMask |= LongWordLetters::PackedLetter(31, q - s);
      squares.lyingLetters |= LongWordLetters::PackedLetter(square.letter, q - s);
    } else if (q >= anchor && (square.allowed & LetterBits) != LetterBits) {
      squares.checkedPlace[squares.checkedCount] = static_cast<std::uint8_t>(q - s);
      squares.checkedAllowed[squares.checkedCount++] = square.allowed & LetterBits;
    }
  }
  return squares;
}

bool BestMoveSearch::SevenTilesFit(const SpanBound& span, const RackPart& rack) const {
  if (!rack.sevenTileRack) return true;
  const SevenSquares& squares = sevenSquares_[static_cast<std::size_t>(span.sevenSquares)];
  const auto fits = [&](std::uint64_t word) {
    if ((word & squares.lyingMask) != squares.lyingLetters) return false;
    for (int i = 0; i < squares.checkedCount; ++i) {
      const auto letter = static_cast<unsigned>(word >> (5 * squares.checkedPlace[static_cast<std::size_t>(i)]) & 31u);
      if (!(squares.checkedAllowed[static_cast<std::size_t>(i)] >> letter & 1u)) return false;
    }
    return true;
  };
  const LetterBag bag = rack.sevenTileLetters + sevenBags_[static_cast<std::size_t>(span.sevenBag)];
  if (rack.blanks == 0) return longWords_->AnyWord(bag, fits);
  // The blanks' letters: each letter, or each pair in increasing order.
  for (unsigned first = 1; first <= 26; ++first) {
    LetterBag with = bag;
    with.Add(first);
    if (rack.blanks == 1) {
      if (longWords_->AnyWord(with, fits)) return true;
      continue;
    }
    // The second any letter: where no word has those letters, no letter in its place makes one.
    if (!longWords_->MayBeWordWithMore(with, 1)) continue;
    for (unsigned second = first; second <= 26; ++second) {
      LetterBag both = with;
      both.Add(second);
      if (longWords_->AnyWord(both, fits)) return true;
    }
  }
  return false;
}

bool BestMoveSearch::SevenTileLetters(const GameState& state, LetterBag& letters) const {
  const auto& counts = state.generator.rackCounts;
  if (!longWords_ || counts[0] > 2) return false;
  int tiles = counts[0];
  for (int k = 1; k < LetterKinds; ++k) {
    tiles += counts[k];
    for (int i = 0; i < counts[k] && i < RackSize; ++i) letters.Add(static_cast<unsigned>(k));
  }
  return tiles == RackSize;
}

bool BestMoveSearch::NoSevenTileWord(const GameState& state, const LetterBag& bag) const {
  LetterBag letters;
  if (!SevenTileLetters(state, letters)) return false;
  // A blank is any letter: none of them may make a word.
  return !longWords_->MayBeWordWithMore(letters + bag, state.generator.rackCounts[0]);
}

// The bound of every first-turn move of the rack in generator.rackCounts (see above): the
// largest over the word lengths L the tiles allow of maxW(L) * (the L largest values + (lmax - 1)
// * m(L) * vmax) + the bonus when L = 7. It holds for the board of a game's first turn, which is
// empty; a grid with tiles on it (later turns laid while the first is open) gets no bound.
std::int64_t BestMoveSearch::FirstTurnBound(const GameState& state) const {
  if (!emptyBoard_) return std::numeric_limits<std::int64_t>::max();
  std::array<std::int64_t, RackSize> values{};
  const int tiles = SortedRackValues(state, values);
  const int longest = std::min(tiles, RackSize) == RackSize && NoSevenTileWord(state, LetterBag{}) ? RackSize - 1
                                                                                                  : std::min(tiles, RackSize);
  std::int64_t bound = NoMove;
  std::int64_t largest = values[0];
  for (int length = 2; length <= longest; ++length) {
    largest += values[static_cast<std::size_t>(length - 1)];
    const FirstTurnLength& figures = firstTurnLengths_[static_cast<std::size_t>(length - 1)];
    const std::int64_t letters = largest + (figures.letterPremium - 1) * figures.premiumSquares * values[0];
    bound = std::max(bound, figures.wordMultiplier * letters + (length == RackSize ? ZevenzetBonus : 0));
  }
  return bound;
}

std::int64_t BestMoveSearch::RackBound(const GameState& state) const {
  if (firstTurn_) return FirstTurnBound(state);
  RackPart rack = RackPartOf(state);
  std::int64_t best = NoMove;
  for (const AnchorBounds& bounds : anchors_) best = std::max(best, BoundOf(bounds, rack, NoMove));
  return best;
}

BestMoveAnswer BestMoveSearch::Best(GameState& state) const {
  const std::optional<BestMoveAnswer> answer = Search(state, true, 0);
#if RASTERBOK_CHECK_INVARIANTS
  AssertAgreesWithPlainPath(state, firstTurn_, answer, std::nullopt);
#endif
  return *answer;
}

std::optional<BestMoveAnswer> BestMoveSearch::BestAbove(GameState& state, std::int32_t score) const {
  std::optional<BestMoveAnswer> answer = Search(state, false, std::max(score, 0));
#if RASTERBOK_CHECK_INVARIANTS
  AssertAgreesWithPlainPath(state, firstTurn_, answer, score);
#endif
  return answer;
}

std::optional<BestMoveAnswer> BestMoveSearch::Search(GameState& state, bool exact, std::int32_t above) const {
  return firstTurn_ ? SearchFirst(state, exact, above) : SearchLater(state, exact, above);
}

std::optional<BestMoveAnswer> BestMoveSearch::SearchLater(GameState& state, bool exact, std::int32_t above) const {
  RackPart rack = RackPartOf(state);
  std::vector<BoundOrder::Entry> entries;
  entries.reserve(anchors_.size());
  std::int64_t highest = NoMove;
  for (const AnchorBounds& bounds : anchors_) {
    const int order = bounds.line * BoardLines + bounds.anchor;
    // An anchor that cannot reach above `above` by the quick bound is never searched for its
    // score; only the seven-tile flag may ask for it, if a span takes seven (see askSevens).
    std::int64_t fewer = 0;
    if (!exact && QuickBound(bounds, rack, &fewer) <= above) continue;
    // Where its spans of fewer tiles cannot either, only those of seven are counted: the others'
    // bounds, at most `above`, would decide nothing (an entry and its left parts count only above
    // it, and such an anchor is listed only for a seven-tile span).
    std::array<std::int64_t, RackSize> byLeft{};
    bool seven = false;
    const std::int64_t bound = BoundOf(bounds, rack, above, &byLeft, &seven, !exact && fewer <= above);
    // NoMove: no span of the anchor can take this rack, so it has no move either. One that cannot
    // reach above `above` and has no seven-tile placement is never asked for.
    if (bound == NoMove || (!exact && bound <= above && !(rack.tiles == RackSize && seven))) continue;
    highest = std::max(highest, bound);
    entries.push_back({bound, order, bounds.line, bounds.anchor, rack.tiles == RackSize && seven, byLeft});
  }
  if (!exact && highest <= above) return std::nullopt;
  // With more than one slot the table's order decides between equal scores, and only the
  // generation in its own order knows it: a tie for the best is handed to it (SettleTie).
  const bool ties = TopMoveCapacity(state) > 1;
  BoundOrder order(state, std::move(entries), above, ties, extensions_);
  bool zevenzet = GenerateChosenAnchors(state, order, ties ? 2 : 1);
  // A seven-tile move counts even where it scores too little to be kept (0 points or fewer when
  // there is no move at all), so the anchors that could have one and were passed over are asked.
  const auto askSevens = [&] {
    if (zevenzet) return;
    std::vector<BoundOrder::Entry> unsearched = order.UnsearchedSevens();
    if (!exact && rack.tiles == RackSize) {
      for (const AnchorBounds& bounds : anchors_) {
        if (bounds.sevenTiles && QuickBound(bounds, rack) <= above) {
          unsearched.push_back({0, 0, bounds.line, bounds.anchor, true, {}});
        }
      }
    }
    UntilSevenTiles sevens(std::move(unsearched), extensions_);
    zevenzet = GenerateChosenAnchors(state, sevens, 1);
    FreeTopMoves(state.generator);
  };
  if (order.BestScore() <= above) {
    if (!exact) return std::nullopt;
    askSevens();
    BestMoveAnswer none;
    none.zevenzet = zevenzet;
    return none;
  }
  BestMoveAnswer answer;
  // The question's search left out the anchors that cannot reach above it, whose moves enter the
  // table all the same.
  const auto everyAnchor = [&] {
    std::vector<BoundOrder::Entry> all;
    for (const AnchorBounds& bounds : anchors_) {
      BoundOrder::Entry entry{0, bounds.line * BoardLines + bounds.anchor, bounds.line, bounds.anchor, false, {}};
      entry.bound = BoundOf(bounds, rack, NoMove, &entry.byLeft);
      if (entry.bound != NoMove) all.push_back(entry);
    }
    return all;
  };
  answer.best = order.Settling() ? SettleTie(state, exact ? order.Entries() : everyAnchor(), order.LastBestOrder())
                                 : MoveOfSlot(order.BestSlot());
  askSevens();
  answer.zevenzet = zevenzet;
  return answer;
}

std::optional<BestMoveAnswer> BestMoveSearch::SearchFirst(GameState& state, bool exact, std::int32_t above) const {
  // The first turn's moves are few and found fast; what the bound saves is the search of a rack
  // that cannot beat `above`.
  if (!exact && FirstTurnBound(state) <= above) return std::nullopt;
  BestMoveAnswer answer = WholeGenerationAnswer(state, true);
  if (!exact && (!answer.best || answer.best->score <= above)) return std::nullopt;
  return answer;
}

}  // namespace rasterbok
