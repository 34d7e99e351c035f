#include "engine/long_word_letters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

namespace {

// The form of the bytes: a magic text, then 64-bit little-endian numbers (the index's
// fingerprint, the hash of what follows it, the bags, the sizes of the five tables), then the
// tables one after another, each padded to 8 bytes.
constexpr std::array<char, 8> LettersMagic = {'R', 'B', 'L', 'E', 'T', '0', '0', '1'};
constexpr std::size_t LettersHeaderWords = 8;   // after the magic
constexpr std::size_t LettersHeaderSize = LettersMagic.size() + 8 * LettersHeaderWords;

// A quick hash of bytes (four lanes of multiply and rotate): it tells damage, not intent.
std::uint64_t QuickHash(std::span<const std::uint8_t> bytes) {
  std::array<std::uint64_t, 4> lanes = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                        0x27D4EB2F165667C5ull};
  std::size_t i = 0;
  const auto mix = [](std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane ^ (word * 0x9FB21C651E98DF25ull), 29) * 0xBF58476D1CE4E5B9ull;
  };
  for (; i + 32 <= bytes.size(); i += 32) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i + 8 * lane, 8);
      lanes[lane] = mix(lanes[lane], word);
    }
  }
  std::uint64_t h = bytes.size();
  for (; i < bytes.size(); ++i) h = mix(h, bytes[i]);
  for (const std::uint64_t lane : lanes) h = mix(h, lane);
  return h ^ (h >> 31);
}

// Which index the tables belong to: its records, root and order.
std::uint64_t IndexFingerprint(const WordIndex& index) {
  std::vector<std::uint8_t> bytes(index.nodes.size() * sizeof(Node) + sizeof(Node) + 1);
  for (std::size_t i = 0; i < index.nodes.size(); ++i) std::memcpy(&bytes[i * sizeof(Node)], &index.nodes[i].value, sizeof(Node));
  std::memcpy(&bytes[index.nodes.size() * sizeof(Node)], &index.root.value, sizeof(Node));
  bytes.back() = index.ascending ? 1 : 0;
  return QuickHash(bytes);
}

bool LittleEndian() { return std::endian::native == std::endian::little; }

template <typename T>
void Append(std::vector<std::uint8_t>& out, const std::vector<T>& table) {
  const std::size_t at = out.size();
  out.resize(at + (table.size() * sizeof(T) + 7) / 8 * 8, 0);
  if (!table.empty()) std::memcpy(out.data() + at, table.data(), table.size() * sizeof(T));
}

template <typename T>
bool Take(std::span<const std::uint8_t>& from, std::uint64_t count, std::vector<T>& table) {
  if (count > from.size() / sizeof(T)) return false;
  const std::size_t padded = (static_cast<std::size_t>(count) * sizeof(T) + 7) / 8 * 8;
  if (padded > from.size()) return false;
  table.resize(static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(table.data(), from.data(), table.size() * sizeof(T));
  from = from.subspan(padded);
  return true;
}

// A table of open addressing whose size is a power of two and which has a free slot, so that
// every probe ends.
template <typename Slot>
bool SoundTable(const std::vector<Slot>& table) {
  return table.size() >= 16 && std::has_single_bit(table.size()) && std::find(table.begin(), table.end(), Slot{0}) != table.end();
}

}  // namespace

std::vector<std::uint8_t> LongWordLetters::Bytes(const WordIndex& index) const {
  std::vector<std::uint8_t> out(LettersHeaderSize, 0);
  if (!LittleEndian()) return {};
  std::memcpy(out.data(), LettersMagic.data(), LettersMagic.size());
  Append(out, table_);
  Append(out, shortByOne_);
  Append(out, bucketStart_);
  Append(out, wordPrints_);
  Append(out, words_);
  const std::array<std::uint64_t, LettersHeaderWords> header = {
      IndexFingerprint(index), QuickHash(std::span(out).subspan(LettersHeaderSize)), bags_, table_.size(),
      shortByOne_.size(), bucketStart_.size(), wordPrints_.size(), words_.size()};
  std::memcpy(out.data() + LettersMagic.size(), header.data(), sizeof(header));
  return out;
}

std::shared_ptr<const LongWordLetters> LongWordLetters::FromBytes(std::span<const std::uint8_t> bytes, const WordIndex& index) {
  if (!LittleEndian() || bytes.size() < LettersHeaderSize || std::memcmp(bytes.data(), LettersMagic.data(), LettersMagic.size()) != 0) {
    return nullptr;
  }
  std::array<std::uint64_t, LettersHeaderWords> header{};
  std::memcpy(header.data(), bytes.data() + LettersMagic.size(), sizeof(header));
  std::span<const std::uint8_t> body = bytes.subspan(LettersHeaderSize);
  if (header[0] != IndexFingerprint(index) || header[1] != QuickHash(body)) return nullptr;
  std::shared_ptr<LongWordLetters> letters(new LongWordLetters());
  letters->bags_ = static_cast<std::size_t>(header[2]);
  if (!Take(body, header[3], letters->table_) || !Take(body, header[4], letters->shortByOne_) ||
      !Take(body, header[5], letters->bucketStart_) || !Take(body, header[6], letters->wordPrints_) ||
      !Take(body, header[7], letters->words_) || !body.empty()) {
    return nullptr;
  }
  const std::vector<std::uint32_t>& starts = letters->bucketStart_;
  if (!SoundTable(letters->table_) || !SoundTable(letters->shortByOne_) ||
      starts.size() != (std::size_t{1} << BucketBits) + 1 || starts.front() != 0 ||
      !std::is_sorted(starts.begin(), starts.end()) || starts.back() != letters->words_.size() ||
      letters->wordPrints_.size() != letters->words_.size()) {
    return nullptr;
  }
  return letters;
}

const LongWordLetters& LongWordLettersOf(const WordIndex& index) {
  std::call_once(index.longWordsMade, [&] {
    if (index.list && index.list->letterTable) index.longWords = LongWordLetters::FromBytes(index.list->letterTable(), index);
    if (!index.longWords) index.longWords = std::make_shared<const LongWordLetters>(index);
  });
  return *index.longWords;
}

}  // namespace rasterbok
