// The best move of a rack without generating all its moves: what GenerateBestMoveAgain returns
// (engine/generator.h), found by searching the anchors of a later turn from the highest score
// bound down and stopping once no bound left can beat the best found; and the question of the
// optimised draw's loops, whether a rack's best move scores above a given score, answered without
// any search when no bound reaches above it (on the first turn the rack is bounded as a whole and
// otherwise searched as GenerateBestMoveAgain searches it).
//
// A bound is computed from the rack's tile values, the squares' premiums, the cross words' sums
// and the seven-tile bonus; it never walks the letter tree. A placement of all seven tiles is
// left out where the long words' letter bags (engine/long_word_letters.h) show that no word has
// its letters, or none of the words that have them fits the squares. Inside an anchor the search
// cuts off the placements whose bound cannot beat what must be beaten (AnchorChooser's Floor).
// The board part of every bound is made once per board (BestMoveSearch), the rack part per rack.
// The checking build (RASTERBOK_CHECK_INVARIANTS) proves every answer against the plain path,
// GenerateBestMoveAgain, and stops at the first that differs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/generator.h"
#include "engine/generator_state.h"
#include "engine/long_word_letters.h"

namespace rasterbok {

struct BestMoveAnswer {
  std::optional<Move> best;   // the move the ranking puts first; none when the rack has no move
  bool zevenzet = false;      // as a full analysis sets zevenzetFound
};

// The bounds of one board: of a later turn's board as GenerateBestMoveAgain needs it (its lines
// and anchors made), or of the first turn. Valid while that board stays as it is.
class BestMoveSearch {
 public:
  BestMoveSearch(const GameState& state, bool firstTurn);

  // GenerateBestMoveAgain's answer for the rack in generator.rackCounts, with the state's
  // topMoveCapacity, and zevenzet as a full analysis sets it.
  BestMoveAnswer Best(GameState& state) const;

  // "Does a move of that rack score above `score`?": when one does, the whole answer as Best
  // gives it; otherwise none, and neither the best move nor zevenzet were looked for. No move
  // scores 0 or less, so below 0 this asks whether the rack has a move at all.
  std::optional<BestMoveAnswer> BestAbove(GameState& state, std::int32_t score) const;

  // The highest bound of the rack: no move of the rack scores more.
  std::int64_t RackBound(const GameState& state) const;

 private:
  // One span of squares s..e that a move through an anchor may cover (see AddAnchorBounds): the
  // part of the score that does not depend on the rack, the coefficients of the tile values on
  // its empty squares without a cross-check, high to low, and those of its squares with one,
  // square by square.
  struct SpanBound {
    std::int64_t constant = 0;
    std::int64_t coefficients = 0;   // the sum of all its squares' coefficients
    std::uint8_t tiles = 0;
    std::uint8_t freeCount = 0;
    std::uint8_t checkedCount = 0;
    std::uint8_t leftLength = 0;   // free squares before the anchor that it takes
    std::int16_t sevenBag = -1;    // with seven empty squares: its tiles' letters in sevenBags_
    std::int16_t sevenSquares = -1;   // likewise its squares in sevenSquares_
    std::array<std::int32_t, RackSize> freeCoefficient{};
    std::array<std::int32_t, RackSize> checkedCoefficient{};
    std::array<std::uint8_t, RackSize> checkedSquare{};   // position in the line
  };
  struct AnchorBounds {
    std::int8_t line = 0;
    std::int8_t anchor = 0;
    bool sevenTiles = false;       // some span has seven empty squares
    std::uint32_t firstSpan = 0;   // its spans in spans_, those of seven tiles last
    std::uint32_t firstSevenSpan = 0;
    std::uint32_t endSpan = 0;
    // What QuickBound takes of the spans: the largest constant of those of fewer tiles and of those
    // of seven with its bonus, the largest free coefficients place by place, the largest sum of
    // the checked squares' coefficients.
    std::int64_t quickConstant = 0;
    std::int64_t quickSevenConstant = 0;
    std::array<std::int32_t, RackSize> quickFree{};
    std::int64_t quickChecked = 0;
  };
  // A square with a cross-check, by line.
  struct CheckedSquare {
    std::uint8_t line = 0;
    std::uint8_t position = 0;
    LetterMask allowed = 0;
  };
  // The rack's part of the bounds: its values high to low (negative ones as 0), its tiles, and for
  // every square with a cross-check the highest value of a tile in hand that it allows (-1: none).
  // And whether a word may be spelt by the rack's tiles with each bag of sevenBags_ (all true but
  // for a rack of seven tiles with at most two blanks).
  struct RackPart {
    std::array<std::int64_t, RackSize> values{};
    int tiles = 0;
    std::array<std::array<std::int64_t, GridSize>, 2 * BoardLines> cap{};
    std::vector<std::uint8_t> sevenMayBeWord;   // 0, 1 or Unknown until looked up
    // What the lookups take of the rack, made once (see SevenTileLetters).
    bool sevenTileRack = false;
    LetterBag sevenTileLetters;
    int blanks = 0;
  };
  // What a word laid on a span of seven empty squares must have there, place by place from its
  // start: the letters of the tiles lying in it (packed as LongWordLetters packs a word) and on
  // its empty squares with a cross-check a letter that the check allows.
  struct SevenSquares {
    std::uint64_t lyingMask = 0;      // the five bits of each place with a tile
    std::uint64_t lyingLetters = 0;
    std::uint8_t checkedCount = 0;
    std::array<std::uint8_t, RackSize> checkedPlace{};
    std::array<LetterMask, RackSize> checkedAllowed{};
  };
  static constexpr std::uint8_t Unknown = 2;
  // What the first turn's bound needs of each word length L (index L - 1).
  struct FirstTurnLength {
    std::int64_t wordMultiplier = 0;   // the largest over the starts
    int premiumSquares = 0;            // the most squares with a letter premium at one start
    std::int64_t letterPremium = 1;    // the largest letter premium of any start
  };

  void AddAnchorBounds(const GameState& state, int line, int anchor);
  RackPart RackPartOf(const GameState& state) const;
  // The bound of the anchor, in byLeft the bound of its spans by the left part's length, and in
  // seven whether one of its spans that takes seven tiles may take this rack's. Spans bounded at
  // most `threshold` may be counted without looking at their letters, or at a looser bound that
  // is at most `threshold` too.
  // With sevenSpansOnly only the spans of seven tiles are counted.
  std::int64_t BoundOf(const AnchorBounds& bounds, RackPart& rack, std::int64_t threshold,
                       std::array<std::int64_t, RackSize>* byLeft = nullptr, bool* seven = nullptr,
                       bool sevenSpansOnly = false) const;
  bool SevenMayBeWord(RackPart& rack, int bag) const;
  // Whether a word with the letters of the rack's tiles and those lying in the span of seven
  // fits its squares (see the source's note on the bounds); true but for a rack of seven tiles
  // with at most two blanks.
  bool SevenTilesFit(const SpanBound& span, const RackPart& rack) const;
  // The squares s..e of the line for SevenTilesFit, of a span through the anchor at that position.
  static SevenSquares SevenSquaresOf(const Line& line, int anchor, int s, int e);
  // At least BoundOf; in fewer at least the bound of the spans of fewer than seven tiles.
  std::int64_t QuickBound(const AnchorBounds& bounds, const RackPart& rack, std::int64_t* fewer = nullptr) const;
  std::int64_t FirstTurnBound(const GameState& state) const;
  // Whether the tiles in hand are seven, at most two of them blanks, and with the letters of bag
  // spell no word whatever letters the blanks stand for: then no move lays them all.
  bool NoSevenTileWord(const GameState& state, const LetterBag& bag) const;
  // Whether NoSevenTileWord may hold for the tiles in hand (seven, at most two blanks, the long
  // words known); if so, in letters the letters of those tiles but the blanks.
  bool SevenTileLetters(const GameState& state, LetterBag& letters) const;
  // Best (exact) or BestAbove(above), with above at least 0.
  std::optional<BestMoveAnswer> Search(GameState& state, bool exact, std::int32_t above) const;
  std::optional<BestMoveAnswer> SearchLater(GameState& state, bool exact, std::int32_t above) const;
  std::optional<BestMoveAnswer> SearchFirst(GameState& state, bool exact, std::int32_t above) const;

  bool firstTurn_;
  std::vector<AnchorBounds> anchors_;
  std::vector<SpanBound> spans_;
  std::vector<CheckedSquare> checked_;
  ExtensionBounds extensions_;   // for cutting a search short inside an anchor
  std::vector<LetterBag> sevenBags_;   // the different letters lying in spans of seven empty squares
  std::vector<SevenSquares> sevenSquares_;
  const LongWordLetters* longWords_ = nullptr;   // none: every bag may be a word
  bool emptyBoard_ = true;                       // the first turn's board has no tile on it
  std::array<FirstTurnLength, RackSize> firstTurnLengths_{};
};

// Where answer, the bounded search's answer to Best (above none) or to BestAbove(above), is not
// what GenerateBestMoveAgain's answer plain makes it: a label naming both; otherwise the empty
// text. The checking build (RASTERBOK_CHECK_INVARIANTS) compares every answer of the search so
// and stops with the label.
std::string BestMoveDisagreement(const BestMoveFound& plain, const std::optional<BestMoveAnswer>& answer,
                                 std::optional<std::int32_t> above);

// The rack's tile values (generator.rackCounts with the letter table), highest first, negative
// ones as 0, the first `RackSize` of them; and the number of tiles in hand.
int SortedRackValues(const GameState& state, std::array<std::int64_t, RackSize>& values);

}  // namespace rasterbok
