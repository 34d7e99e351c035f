#include "engine/long_word_letters.h"

#include <bit>
#include <mutex>

namespace rasterbok {
namespace {

// The bags of every word of ShortestWord .. longest letters below node (depth letters so far,
// making bag and packed), handed to keep with the word packed.
template <typename Keep>
void WalkWords(std::span<const TreeNode> nodes, const TreeNode& node, int depth, LetterBag bag, std::uint64_t packed,
               int longest, Keep& keep) {
  if (!NodeHasChildren(node.value) || depth >= longest) return;
  for (std::uint32_t i = NodeFirstChild(node.value); i < nodes.size(); ++i) {
    const TreeNode& child = nodes[i];
    LetterBag with = bag;
    with.Add(NodeLetter(child.value));
    const std::uint64_t word =
        depth < LongWordLetters::PackedLetters ? packed | LongWordLetters::PackedLetter(NodeLetter(child.value), depth) : packed;
    if (NodeEndOfWord(child.value) && depth + 1 >= LongWordLetters::ShortestWord) keep(with, word);
    WalkWords(nodes, child, depth + 1, with, word, longest, keep);
    if (NodeLastSibling(child.value)) break;
  }
}

}  // namespace

namespace {

// The kept part of a hash: its high half, never 0 (which marks a free slot). A bag whose
// fingerprint another bag shares in its chain of slots is found too: a lookup can only err
// towards "may be a word".
std::uint32_t Fingerprint(std::uint64_t hash) {
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  return high == 0 ? 1 : high;
}

// Puts kept into the table of open addressing at the slot of hash, or finds it there; returns
// whether it was new.
template <typename Slot>
bool Insert(std::vector<Slot>& table, std::uint64_t hash, Slot kept) {
  const std::size_t mask = table.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (table[i] == kept) return false;
    if (table[i] == 0) {
      table[i] = kept;
      return true;
    }
  }
}

// Whether kept is in the chain of slots from hash on.
template <typename Slot>
bool Find(const std::vector<Slot>& table, std::uint64_t hash, Slot kept) {
  const std::size_t mask = table.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (table[i] == kept) return true;
    if (table[i] == 0) return false;
  }
}

// The fingerprint a bag less one letter keeps: 16 bits of its hash, never 0.
std::uint16_t ShortFingerprint(std::uint64_t hash) {
  const auto high = static_cast<std::uint16_t>(hash >> 48);
  return high == 0 ? 1 : high;
}

// Calls f with bag less one of its letters, once for each letter it holds.
template <typename F>
void ForEachShortByOne(const LetterBag& bag, F&& f) {
  for (unsigned letter = 1; letter <= 26; ++letter) {
    const unsigned shift = 4 * ((letter - 1) % 16);
    LetterBag less = bag;
    std::uint64_t& half = letter <= 16 ? less.low : less.high;
    if ((half >> shift & 0xFu) == 0) continue;
    half -= std::uint64_t{1} << shift;
    --less.size;
    f(less);
  }
}

}  // namespace

LongWordLetters::LongWordLetters(const WordIndex& index) {
  // Two walks of the words: their bags and the sizes of the buckets, then each word into its place.
  std::vector<LetterBag> bags;
  bucketStart_.assign((std::size_t{1} << BucketBits) + 1, 0);
  auto count = [&](const LetterBag& bag, std::uint64_t) {
    if (bag.size <= LongestWord) bags.push_back(bag);
    ++bucketStart_[(Hash(bag) >> (64 - BucketBits)) + 1];
  };
  WalkWords(index.nodes, index.root, 0, LetterBag{}, 0, LongestPlaced, count);
  // Both tables at most half full, so that a probe ends soon.
  table_.assign(std::bit_ceil(std::max<std::size_t>(2 * bags.size(), 16)), 0);
  std::size_t shortBags = 0;
  for (const LetterBag& bag : bags) ForEachShortByOne(bag, [&](const LetterBag&) { ++shortBags; });
  shortByOne_.assign(std::bit_ceil(std::max<std::size_t>(2 * shortBags, 16)), 0);
  for (const LetterBag& bag : bags) {
    if (Insert(table_, Hash(bag), Fingerprint(Hash(bag)))) ++bags_;
    ForEachShortByOne(bag, [&](const LetterBag& less) {
      const std::uint64_t hash = Hash(less);
      Insert(shortByOne_, hash, ShortFingerprint(hash));
    });
  }
  bags = {};
  for (std::size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
  words_.resize(bucketStart_.back());
  wordPrints_.resize(bucketStart_.back());
  std::vector<std::uint32_t> filled(bucketStart_.begin(), bucketStart_.end() - 1);
  auto place = [&](const LetterBag& bag, std::uint64_t word) {
    const std::uint64_t hash = Hash(bag);
    const std::uint32_t at = filled[hash >> (64 - BucketBits)]++;
    words_[at] = word;
    wordPrints_[at] = static_cast<std::uint32_t>(hash);
  };
  WalkWords(index.nodes, index.root, 0, LetterBag{}, 0, LongestPlaced, place);
}

std::uint64_t LongWordLetters::Hash(const LetterBag& bag) {
  // A strong mix of both halves (the size follows from them).
  std::uint64_t h = bag.low * 0x9E3779B97F4A7C15ull ^ (bag.high + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return h;
}

bool LongWordLetters::MayBeWord(const LetterBag& bag) const {
  if (bag.size < ShortestWord || bag.size > LongestWord) return true;
  const std::uint64_t hash = Hash(bag);
  return Find(table_, hash, Fingerprint(hash));
}

bool LongWordLetters::MayBeWordWithMore(const LetterBag& bag, int more) const {
  if (more <= 0) return MayBeWord(bag);
  if (bag.size + more < ShortestWord || bag.size + more > LongestWord) return true;
  // The added letters but the last in increasing order, so that each bag is asked once; the
  // last one is any letter: a kept bag less one of its letters is the bag so far.
  const auto from = [&](auto& self, const LetterBag& so, int left, unsigned first) -> bool {
    if (left == 1) {
      const std::uint64_t hash = Hash(so);
      return Find(shortByOne_, hash, ShortFingerprint(hash));
    }
    for (unsigned letter = first; letter <= 26; ++letter) {
      LetterBag with = so;
      with.Add(letter);
      if (self(self, with, left - 1, letter)) return true;
    }
    return false;
  };
  return from(from, bag, more, 1);
}

const LongWordLetters& LongWordLettersOf(const WordIndex& index) {
  std::call_once(index.longWordsMade, [&] { index.longWords = std::make_shared<const LongWordLetters>(index); });
  return *index.longWords;
}

}  // namespace rasterbok
