#include "engine/wordlist.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace rasterbok {
namespace {

// Size of the record whose third byte is t.
constexpr std::size_t RecordSize(std::uint8_t t) { return t < 15 ? 4 : 3; }

// Decodes the record at record, of which fourth is the fourth byte (or anything, when t says the
// record has three). Written as a selection, not a branch: the two sizes alternate unpredictably.
Node DecodeRecord(const std::uint8_t* record, std::uint32_t fourth) {
  const std::uint32_t t = record[2];
  const std::uint32_t low = record[0] | (static_cast<std::uint32_t>(record[1]) << 8);
  const std::uint32_t high = t < 15 ? (fourth << 16) | (t << 24) : (t - 15) << 16;
  return low | high;
}

// Walks every list reachable from the root once: each must end inside the array, hold letters
// 1..26 only, each letter once, and point only at records that exist.
WordListError CheckReachableLists(const std::vector<Node>& nodes, Node root) {
  const std::uint32_t count = static_cast<std::uint32_t>(nodes.size());
  std::vector<std::uint8_t> listSeen(count, 0);
  std::vector<std::uint32_t> pending;
  const std::uint32_t first = NodeFirstChild(root);
  if (first >= count) return WordListError::ChildOutOfRange;
  if (first != 0) {
    listSeen[first] = 1;
    pending.push_back(first);
  }
  while (!pending.empty()) {
    std::uint32_t index = pending.back();
    pending.pop_back();
    std::uint32_t lettersSeen = 0;
    for (;; ++index) {
      if (index >= count) return WordListError::UnterminatedList;
      const Node v = nodes[index];
      const unsigned letter = NodeLetter(v);
      if (letter < 1 || letter > 26) return WordListError::BadLetter;
      if (lettersSeen & (1u << letter)) return WordListError::DuplicateLetter;
      lettersSeen |= 1u << letter;
      const std::uint32_t child = NodeFirstChild(v);
      if (child >= count) return WordListError::ChildOutOfRange;
      if (child != 0 && !listSeen[child]) {
        listSeen[child] = 1;
        pending.push_back(child);
      }
      if (NodeLastSibling(v)) break;
    }
  }
  return WordListError::None;
}

// Only for a checked tree: every list reached ends inside the array and holds each letter once.
std::vector<Node> TwoLetterNodes(const std::vector<Node>& nodes, Node root) {
  std::vector<Node> table(TwoLetterSlots, 0);
  for (std::uint32_t first = NodeFirstChild(root); first != 0; ++first) {
    const Node a = nodes[first];
    for (std::uint32_t second = NodeFirstChild(a); second != 0; ++second) {
      const Node b = nodes[second];
      table[NodeLetter(a) * 27 + NodeLetter(b)] = b;
      if (NodeLastSibling(b)) break;
    }
    if (NodeLastSibling(a)) break;
  }
  return table;
}

// The same one letter further down, from the two-letter table.
std::vector<Node> ThreeLetterNodes(const std::vector<Node>& nodes, const std::vector<Node>& twoLetterNodes) {
  std::vector<Node> table(ThreeLetterSlots, 0);
  for (std::size_t pair = 0; pair < TwoLetterSlots; ++pair) {
    for (std::uint32_t third = NodeFirstChild(twoLetterNodes[pair]); third != 0; ++third) {
      const Node c = nodes[third];
      table[pair * 27 + NodeLetter(c)] = c;
      if (NodeLastSibling(c)) break;
    }
  }
  return table;
}

}  // namespace

const char* WordListErrorText(WordListError error) {
  switch (error) {
    case WordListError::None: return "no error";
    case WordListError::CannotOpen: return "the file cannot be opened";
    case WordListError::NoRecords: return "no node record after the header";
    case WordListError::TruncatedRecord: return "the file ends inside a node record";
    case WordListError::TooManyNodes: return "more node records than a child index can address";
    case WordListError::ChildOutOfRange: return "a child index points outside the file";
    case WordListError::UnterminatedList: return "a list runs past the end of the file";
    case WordListError::BadLetter: return "a letter outside A..Z";
    case WordListError::DuplicateLetter: return "a letter twice in one list";
  }
  return "unknown error";
}

WordListError ParseWordList(std::span<const std::uint8_t> bytes, WordList& list) {
  list = WordList{};
  if (bytes.size() <= WordListHeaderSize) return WordListError::NoRecords;

  // Counting pass, so that the node array is allocated once at its exact size.
  const std::uint8_t* data = bytes.data();
  const std::size_t end = bytes.size();
  std::size_t count = 0;
  std::size_t offset = WordListHeaderSize;
  for (; offset + 3 <= end; ++count) offset += RecordSize(data[offset + 2]);
  if (offset != end) return WordListError::TruncatedRecord;  // a cut 3- or 4-byte record
  if (count > MaxNodeCount) return WordListError::TooManyNodes;

  std::vector<Node> nodes(count);
  offset = WordListHeaderSize;
  // Every record but the last is followed by at least three more bytes, so its fourth byte may
  // be read whatever its size.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    nodes[i] = DecodeRecord(data + offset, data[offset + 3]);
    offset += RecordSize(data[offset + 2]);
  }
  nodes[count - 1] = DecodeRecord(data + offset, RecordSize(data[offset + 2]) == 4 ? data[offset + 3] : 0);
  const Node root = nodes.back();
  if (WordListError e = CheckReachableLists(nodes, root); e != WordListError::None) return e;
  list.twoLetterNodes = TwoLetterNodes(nodes, root);
  list.threeLetterNodes = ThreeLetterNodes(nodes, list.twoLetterNodes);
  list.nodes = std::move(nodes);
  list.root = root;
  return WordListError::None;
}

WordListError LoadWordList(const std::filesystem::path& path, WordList& list) {
  list = WordList{};
  // A folder opens as a stream on some systems and reports a meaningless size.
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) return WordListError::CannotOpen;
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return WordListError::CannotOpen;
  const std::streamoff size = file.tellg();
  if (size < 0) return WordListError::CannotOpen;
  // Even in 3-byte records, a larger file holds more nodes than an index can address.
  if (static_cast<std::uintmax_t>(size) > WordListHeaderSize + 3 * std::uintmax_t{MaxNodeCount}) {
    return WordListError::TooManyNodes;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) return WordListError::CannotOpen;
  return ParseWordList(bytes, list);
}

bool LookupWord(const WordList& list, const std::uint8_t* codes, int length) {
  if (length < 1 || list.nodes.empty()) return false;
  const Node* nodes = list.nodes.data();
  std::uint32_t index = list.FirstList();
  Node v = 0;
  int i = 0;
  if (length >= 3 && !list.threeLetterNodes.empty()) {
    if (codes[0] > 26 || codes[1] > 26 || codes[2] > 26) return false;
    v = list.threeLetterNodes[(codes[0] * 27u + codes[1]) * 27u + codes[2]];
    if (v == 0) return false;
    index = NodeFirstChild(v);
    i = 3;
  } else if (length >= 2 && !list.twoLetterNodes.empty()) {
    // Codes outside 1..26 match no node; the table holds 0 for every pair that starts no word.
    if (codes[0] > 26 || codes[1] > 26) return false;
    v = list.twoLetterNodes[codes[0] * 27u + codes[1]];
    if (v == 0) return false;
    index = NodeFirstChild(v);
    i = 2;
  }
  for (; i < length; ++i) {
    if (index == 0) return false;
    for (;;) {
      v = nodes[index++];
      if (NodeLetter(v) == codes[i]) break;
      if (NodeLastSibling(v)) return false;
    }
    index = NodeFirstChild(v);
  }
  return NodeEndOfWord(v);
}

bool LookupWord(const WordList& list, const std::string& word) {
  std::uint8_t codes[64];
  if (word.size() > sizeof codes) return false;  // no list word is that long
  for (std::size_t i = 0; i < word.size(); ++i) codes[i] = static_cast<std::uint8_t>(word[i]) & 31u;
  return LookupWord(list, codes, static_cast<int>(word.size()));
}

}  // namespace rasterbok
