// The letters of the list's long words as sets, without their order: for telling that no word
// of seven letters or more is spelt by a given bag of letters without walking the letter tree.
// A move that lays all seven tiles of a rack spells a word made of exactly those tiles and the
// tiles lying in its way, so where that bag is no word's, the move cannot exist. And the words
// of each bag, for telling that none of them has the letters lying in the move's way at their
// places.
//
// Made once per word index, when first asked for (LongWordLettersOf), and shared read-only by
// every state and thread that analyses with that list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/basics.h"
#include "engine/word_index.h"

namespace rasterbok {

// A bag of letters A..Z: four bits of count per letter (letter codes 1..16 in low, 17..26 in
// high), and their number. Bags of at most 15 letters never carry from one letter into the next.
struct LetterBag {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  int size = 0;

  void Add(unsigned letter) {
    if (letter < 1 || letter > 26) return;
    if (letter <= 16) {
      low += std::uint64_t{1} << (4 * (letter - 1));
    } else {
      high += std::uint64_t{1} << (4 * (letter - 17));
    }
    ++size;
  }
  friend LetterBag operator+(LetterBag a, LetterBag b) { return {a.low + b.low, a.high + b.high, a.size + b.size}; }
  friend bool operator==(const LetterBag&, const LetterBag&) = default;
};

class LongWordLetters {
 public:
  // The words kept: of these lengths. Longer ones are many and seldom laid with seven tiles, so a
  // bag of more letters is never told to be no word.
  static constexpr int ShortestWord = RackSize;
  static constexpr int LongestWord = RackSize + 3;

  explicit LongWordLetters(const WordIndex& index);

  // False only when no word of the list has exactly these letters: for bags of ShortestWord to
  // LongestWord letters, whose words are all kept (as a fingerprint of their bag; a fingerprint
  // shared by chance answers true). Any other bag may be a word.
  bool MayBeWord(const LetterBag& bag) const;
  // The same for the bag with `more` letters added, each any letter (the blanks among the
  // letters): false only when no such letters make a kept word's bag. One letter more is one
  // lookup, in the bags of the kept words less one of their letters.
  bool MayBeWordWithMore(const LetterBag& bag, int more) const;

  // Words of ShortestWord up to this many letters are kept whole as well, for AnyWord.
  static constexpr int LongestPlaced = MaxWordLength;
  // The first this many letters of a word are packed (PackedLetter).
  static constexpr int PackedLetters = 12;

  // Whether fits(word) holds for a word of the list of ShortestWord .. LongestPlaced letters with
  // exactly these letters, asked of each such word (and of others whose bag shares the
  // fingerprint) until it does. A word is handed as its first PackedLetters letters packed five
  // bits apiece, its first letter lowest. A bag of a size outside those lengths: true.
  template <typename Fits>
  bool AnyWord(const LetterBag& bag, Fits&& fits) const;

  // Letter `letter` at place `position` (below PackedLetters) of a packed word.
  static std::uint64_t PackedLetter(unsigned letter, int position) {
    return static_cast<std::uint64_t>(letter & 31u) << (5 * position);
  }

  std::size_t Bags() const { return bags_; }

  // The tables as bytes, for keeping them beside the list (mktrie writes them as
  // comp.trie.letters), with a fingerprint of the index they were made from and a hash of the
  // rest, so that FromBytes takes them only for that list and only undamaged.
  std::vector<std::uint8_t> Bytes(const WordIndex& index) const;
  // The tables of Bytes(index) again; none when the bytes are not Bytes of this very list, are
  // damaged or are of another form. Far quicker than making them.
  static std::shared_ptr<const LongWordLetters> FromBytes(std::span<const std::uint8_t> bytes, const WordIndex& index);

 private:
  LongWordLetters() = default;

  static std::uint64_t Hash(const LetterBag& bag);

  std::vector<std::uint32_t> table_;   // open addressing by the low bits of a hash, its high
                                       // half kept (0: a free slot)
  std::vector<std::uint16_t> shortByOne_;   // likewise, the kept bags with one of their letters
                                            // taken out, 16 bits of the hash kept
  std::size_t bags_ = 0;
  // The words of ShortestWord .. LongestPlaced letters packed, by the top bits of their bag's
  // hash: bucket b is words_[bucketStart_[b] .. bucketStart_[b + 1]), each beside the low half of
  // its bag's hash.
  static constexpr int BucketBits = 16;
  std::vector<std::uint32_t> bucketStart_;
  std::vector<std::uint32_t> wordPrints_;
  std::vector<std::uint64_t> words_;
};

template <typename Fits>
bool LongWordLetters::AnyWord(const LetterBag& bag, Fits&& fits) const {
  if (bag.size < ShortestWord || bag.size > LongestPlaced) return true;
  const std::uint64_t hash = Hash(bag);
  const std::size_t bucket = hash >> (64 - BucketBits);
  const auto print = static_cast<std::uint32_t>(hash);
  for (std::uint32_t w = bucketStart_[bucket]; w < bucketStart_[bucket + 1]; ++w) {
    if (wordPrints_[w] == print && fits(words_[w])) return true;
  }
  return false;
}

// The long words' letters of the index, made on the first call (safe from several threads): taken
// from the list's letterTable when that holds them (FromBytes), else made from the words.
const LongWordLetters& LongWordLettersOf(const WordIndex& index);

}  // namespace rasterbok
