/*
 * Turns bag counts into a text with one character per tile, then draws racks from that text by
 * picking positions in a shrinking copy. The overloads all end in DrawRackFromBagText, which
 * redraws until RackRejected accepts the rack. The bag itself is never changed; only the random
 * generator moves on.
 */
#include "engine/drawing.h"

#include <array>

namespace rasterbok {
namespace {

bool HoldsAny(std::string_view tiles, std::string_view wanted) {
  return tiles.find_first_of(wanted) != std::string_view::npos;
}

// Whether an attempt has to be drawn again: the rules of a draw that look at the whole rack.
bool RackRejected(std::string_view rack, std::string_view bagText, bool qNeedsU) {
  if (!HasVowel(rack) || !HasConsonant(rack)) return true;
  // A Q without a U or blank is refused only while the bag text could supply one; otherwise a bag
  // of exactly seven tiles with a Q would be redrawn forever.
  return qNeedsU && HoldsAny(rack, "Q") && !HoldsAny(rack, "U+*") && HoldsAny(bagText, "U+*");
}

}  // namespace

bool HasVowel(std::string_view tiles) { return HoldsAny(tiles, VowelClass); }
bool HasConsonant(std::string_view tiles) { return HoldsAny(tiles, ConsonantClass); }

std::string BagText(const Bag& bag, char blankSymbol) {
  std::string text;
  for (int code = 0; code < LetterKinds; ++code) {
    // The test also keeps a negative count from becoming a huge size in the cast.
    if (bag[code] > 0) text.append(static_cast<std::size_t>(bag[code]), code == 0 ? blankSymbol : TileCharacter(code));
  }
  return text;
}

std::string BagText(const GameState& state, const Settings& settings) {
  return BagText(state.bag, settings.blankSymbol);
}

std::string DrawRack(const Bag& bag, const Settings& settings, RandomGenerator& random) {
  return DrawRackFromBagText(BagText(bag, settings.blankSymbol), settings, random);
}

std::string DrawRackFromBagText(const std::string& bagText, const Settings& settings, RandomGenerator& random) {
  // Both tests come before the loop, which could not end on a bag that fails either of them.
  if (bagText.size() < RackSize) return {};
  if (!HasVowel(bagText) || !HasConsonant(bagText)) return {};

  const bool blankFirst = settings.blankInEveryDraw && HoldsAny(bagText, "+*");
  std::string pool;
  std::string rack;
  do {
    // Each attempt starts again from the full bag text, so a refused rack costs no tiles.
    pool = bagText;
    rack.clear();
    // With blankFirst the first pick takes position 0 and uses no random number, so such an
    // attempt consumes six instead of seven.
    for (int pick = 1; pick <= RackSize; ++pick) {
      // The blanks lead the bag text, so the first tile of the pool is a blank.
      const std::size_t at = pick == 1 && blankFirst ? 0 : static_cast<std::size_t>(random.Next()) % pool.size();
      rack.push_back(pool[at]);
      pool.erase(at, 1);
    }
  } while (RackRejected(rack, bagText, settings.qNeedsU));
  return rack;
}

std::string DrawRack(GameState& state, const Settings& settings) {
  return DrawRack(state.bag, settings, state.random);
}

std::string SortRackForDisplay(const std::string& rack, const Settings& settings) {
  if (!settings.alphabeticDraw) return rack;
  std::array<int, LetterKinds> counts{};
  // Anything but an upper-case letter is counted under code 0 and comes out as a blank.
  for (char c : rack) ++counts[IsUpperLetter(c) ? LetterCode(c) : 0];
  std::string sorted;
  for (int code = 1; code < LetterKinds; ++code) sorted.append(static_cast<std::size_t>(counts[code]), TileCharacter(code));
  sorted.append(static_cast<std::size_t>(counts[0]), settings.blankSymbol);
  return sorted;
}

}  // namespace rasterbok
