#include "engine/wordlist.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace rasterbok {
namespace {

// Size of the record starting at offset (its third byte decides), or 0 when it does not fit.
std::size_t RecordSize(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset + 3 > bytes.size()) return 0;
  const std::size_t size = bytes[offset + 2] < 15 ? 4 : 3;
  return offset + size <= bytes.size() ? size : 0;
}

Node DecodeRecord(const std::uint8_t* record) {
  const std::uint32_t t = record[2];
  if (t >= 15) return record[0] | (record[1] << 8) | ((t - 15) << 16);
  return record[0] | (record[1] << 8) | (static_cast<std::uint32_t>(record[3]) << 16) | (t << 24);
}

// Walks every list reachable from the root once: each must end inside the array, hold letters
// 1..26 only, each letter once, and point only at records that exist.
WordListError CheckReachableLists(const std::vector<Node>& nodes, Node root) {
  const std::uint32_t count = static_cast<std::uint32_t>(nodes.size());
  std::vector<bool> listSeen(count, false);
  std::vector<std::uint32_t> pending;
  auto enqueue = [&](std::uint32_t start) -> WordListError {
    if (start == 0) return WordListError::None;
    if (start >= count) return WordListError::ChildOutOfRange;
    if (!listSeen[start]) {
      listSeen[start] = true;
      pending.push_back(start);
    }
    return WordListError::None;
  };
  if (WordListError e = enqueue(NodeFirstChild(root)); e != WordListError::None) return e;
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
      if (WordListError e = enqueue(NodeFirstChild(v)); e != WordListError::None) return e;
      if (NodeLastSibling(v)) break;
    }
  }
  return WordListError::None;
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
  std::size_t count = 0;
  for (std::size_t offset = WordListHeaderSize; offset < bytes.size(); ++count) {
    const std::size_t size = RecordSize(bytes, offset);
    if (size == 0) return WordListError::TruncatedRecord;
    offset += size;
  }
  if (count > MaxNodeCount) return WordListError::TooManyNodes;

  std::vector<Node> nodes(count);
  std::size_t offset = WordListHeaderSize;
  for (Node& node : nodes) {
    node = DecodeRecord(bytes.data() + offset);
    offset += RecordSize(bytes, offset);
  }
  const Node root = nodes.back();
  if (WordListError e = CheckReachableLists(nodes, root); e != WordListError::None) return e;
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
  std::uint32_t index = list.FirstList();
  Node v = 0;
  for (int i = 0; i < length; ++i) {
    if (index == 0) return false;
    for (;;) {
      v = list.nodes[index++];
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
