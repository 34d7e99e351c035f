// Tile drawing: the text of the tiles left in the bag, the draw of a seven-tile rack under the
// drawing rules the user switched on, and the order in which a rack is shown and stored.
//
// Nothing here changes the board, the turns or the bag: a draw reads the bag and returns a text,
// and its callers store it in the turn. The bag is not emptied by drawing: the turn analysis
// rebuilds it from the tiles on the board, so every rack is seven tiles out of all tiles that
// are not on the board.
#pragma once

#include <string>
#include <string_view>

#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/settings.h"

namespace rasterbok {

// Tiles of the vowel and the consonant class. Y is a vowel only; a blank, in either symbol,
// belongs to both classes.
constexpr std::string_view VowelClass = "AEIOUY+*";
constexpr std::string_view ConsonantClass = "BCDFGHJKLMNPQRSTVWXZ+*";

bool HasVowel(std::string_view tiles);
bool HasConsonant(std::string_view tiles);

// The blank symbol bag[0] times, then 'A' bag[1] times, ... 'Z' bag[26] times; a count of zero or
// below gives nothing. The blanks always come first, which the blank-in-every-draw rule uses.
std::string BagText(const Bag& bag, char blankSymbol);
std::string BagText(const GameState& state, const Settings& settings);

// Seven tiles in drawn order, each picked as the next random number modulo the tiles left, and
// drawn again until the rack has a vowel and a consonant (and, with qNeedsU, until a Q comes with
// a U or a blank whenever the bag holds one of those). The empty text when the bag holds fewer
// than seven tiles or no tile of one of the two classes; then no random number is used. The
// attempts always end: when the bag passes those two tests an acceptable rack can be drawn.
std::string DrawRack(const Bag& bag, const Settings& settings, RandomGenerator& random);
// The same from the bag's BagText, for a caller that draws many racks from one bag.
std::string DrawRackFromBagText(const std::string& bagText, const Settings& settings, RandomGenerator& random);
// The same from the state's bag with the state's generator.
std::string DrawRack(GameState& state, const Settings& settings);

// With alphabeticDraw on: the letters A..Z of the rack in alphabetical order followed by one
// blankSymbol for every other character. With it off the rack unchanged.
std::string SortRackForDisplay(const std::string& rack, const Settings& settings);

}  // namespace rasterbok
