// A deliberately simple move generator written from the rules of the game alone, to check the
// real one against: it tries every line, start and length, fills the empty squares of each with
// every word of that length that the rack (blanks included) can spell, keeps what the word list
// and the cross words accept, and scores by the premium squares. Slow, and meant to be.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/game_state.h"

namespace rasterbok {

class ReferenceWords {
 public:
  // Words of letters a..z or A..Z; case is ignored.
  explicit ReferenceWords(const std::vector<std::string>& words);

  bool Contains(const std::string& upperWord) const { return set_.count(upperWord) != 0; }
  const std::vector<std::string>& OfLength(std::size_t length) const { return byLength_[length]; }

 private:
  std::unordered_set<std::string> set_;
  std::vector<std::string> byLength_[16];
};

// Every legal move of a rack (counts by letter code, index 0 the blanks) on the board. A tile
// lies on a square whose letter is not '?'; it counts the square's value. On the first turn a
// move lies in row 8, horizontally, over H8; on any other turn it touches a tile or covers one.
// A move lays at least one tile and at most as many as the rack holds; every word it makes has
// at least two letters and is in the list. The moves come sorted (ReferenceOrder).
std::vector<Move> ReferenceMoves(const Board& board, const ReferenceWords& words, const LetterTable& table,
                                 const LetterArray& rack, bool firstTurn);

// A total order on moves for comparing sets.
bool ReferenceOrder(const Move& a, const Move& b);

}  // namespace rasterbok
