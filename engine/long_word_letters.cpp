#include "engine/long_word_letters.h"

#include <bit>
#include <mutex>
#include <utility>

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

// The number of words below the node of record `record` and ending there, every record
// counted once (the tree shares its tails; memo holds the counts so far, all ones unknown).
std::uint32_t WordsFrom(std::span<const TreeNode> nodes, std::uint32_t record, std::vector<std::uint32_t>& memo) {
  if (memo[record] != ~0u) return memo[record];
  const TreeNode& node = nodes[record];
  std::uint32_t words = NodeEndOfWord(node.value) ? 1 : 0;
  if (NodeHasChildren(node.value)) {
    for (std::uint32_t i = NodeFirstChild(node.value); i < nodes.size(); ++i) {
      words += WordsFrom(nodes, i, memo);
      if (NodeLastSibling(nodes[i].value)) break;
    }
  }
  return memo[record] = words;
}

// At least the number of words the walks hand over: every word of the tree.
std::size_t WordsOfTree(std::span<const TreeNode> nodes, const TreeNode& root) {
  std::vector<std::uint32_t> memo(nodes.size(), ~0u);
  std::size_t words = 0;
  if (!NodeHasChildren(root.value)) return 0;
  for (std::uint32_t i = NodeFirstChild(root.value); i < nodes.size(); ++i) {
    words += WordsFrom(nodes, i, memo);
    if (NodeLastSibling(nodes[i].value)) break;
  }
  return words;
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
  // One walk of the words: the bags of the kept lengths for the tables, and every word with its
  // print and bucket, put in bucket order afterwards.
  std::vector<LetterBag> bags;
  std::vector<std::uint16_t> bucketOf;
  bucketStart_.assign((std::size_t{1} << BucketBits) + 1, 0);
  // Room for them all at once, so that no copy is made while they are gathered.
  const std::size_t most = WordsOfTree(index.nodes, index.root);
  bucketOf.reserve(most);
  words_.reserve(most);
  wordPrints_.reserve(most);
  auto keep = [&](const LetterBag& bag, std::uint64_t word) {
    if (bag.size <= LongestWord) bags.push_back(bag);
    const std::uint64_t hash = Hash(bag);
    const auto bucket = static_cast<std::uint16_t>(hash >> (64 - BucketBits));
    ++bucketStart_[bucket + 1u];
    bucketOf.push_back(bucket);
    words_.push_back(word);
    wordPrints_.push_back(static_cast<std::uint32_t>(hash));
  };
  WalkWords(index.nodes, index.root, 0, LetterBag{}, 0, LongestPlaced, keep);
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
  // In place, bucket by bucket: each word not yet in its bucket is swapped into the next free
  // place of its own.
  for (std::size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
  std::vector<std::uint32_t> next(bucketStart_.begin(), bucketStart_.end() - 1);
  for (std::size_t b = 0; b + 1 < bucketStart_.size(); ++b) {
    while (next[b] < bucketStart_[b + 1]) {
      const std::uint32_t at = next[b];
      const std::uint16_t home = bucketOf[at];
      if (home == b) {
        ++next[b];
        continue;
      }
      const std::uint32_t to = next[home]++;
      std::swap(bucketOf[at], bucketOf[to]);
      std::swap(words_[at], words_[to]);
      std::swap(wordPrints_[at], wordPrints_[to]);
    }
  }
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
