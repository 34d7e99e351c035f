#include "engine/wordlist.h"

#include <bit>
#include <memory>
#include <vector>

#include "engine/bit_count_instruction.h"
#include "engine/word_lookup.h"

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

// What one backward pass over the records learns.
struct ListTails {
  // letters[i]: the letters of records i.. up to the end of their list; 0 at record 0, so that
  // "no children" has none.
  std::unique_ptr<LetterMask[]> letters;
  bool ascending = true;  // every list from record 1 on holds its letters in increasing order
  // Every list of records 1 .. count-2 (all but the filler and the root) ends before the root,
  // holds letters 1..26 only, each once, and points only at such lists: then every list
  // reached from the root is sound, and the walk of CheckReachableLists can be spared.
  bool sound = true;
};

ListTails ListTailsOf(std::span<const Node> nodes, Node root) {
  const std::size_t count = nodes.size();
  ListTails tails;
  tails.letters = std::make_unique_for_overwrite<LetterMask[]>(count + 1);  // at least one
  LetterMask* letters = tails.letters.get();
  letters[0] = 0;
  // A list running into the root, or a child list starting at it, makes the file unsound.
  bool fault = count < 2 || NodeFirstChild(root) >= count - 1 || !NodeLastSibling(nodes[count - 2]);
  bool descent = false;
  LetterMask following = 0;  // letters[i + 1] (0 past the array), kept in a register
  for (std::size_t i = count; i-- > 1;) {
    const Node v = nodes[i];
    const unsigned letter = NodeLetter(v);
    const LetterMask bit = LetterMask{1} << letter;
    // Written without branches: where lists end follows no pattern a predictor could learn.
    const LetterMask rest = following & (LetterMask{NodeLastSibling(v)} - 1u);
    following = bit | rest;
    letters[i] = following;
    // bit is below the lowest letter of the rest of the list exactly when the list ascends here.
    descent |= (rest != 0) & (bit >= (rest & (0u - rest)));
    const bool badRecord = (letter - 1u > 25u) | ((rest & bit) != 0) | (NodeFirstChild(v) >= count - 1);
    fault |= badRecord & (i < count - 1);
  }
  tails.ascending = !descent;
  tails.sound = !fault;
  return tails;
}

LinkedTree Linked(std::span<const Node> nodes, Node root, const ListTails& tails) {
  LinkedTree tree;
  const std::size_t count = nodes.size();
  if (count == 0) return tree;
  const LetterMask* letters = tails.letters.get();
  auto treeNode = [&](Node v) {
    const std::uint32_t first = NodeFirstChild(v);
    return TreeNode{v, first < count ? letters[first] : 0};
  };
  tree.nodes.resize(count);
  TreeNode* out = tree.nodes.data();
  out[0] = TreeNode{nodes[0], 0};
  for (std::size_t i = 1; i < count; ++i) out[i] = treeNode(nodes[i]);
  tree.root = treeNode(root);
  tree.ascending = tails.ascending;
  return tree;
}

// The tree node reached from each three-letter start, found by scanning (in any stored order).
// Only for a checked tree: every list reached ends inside the array and holds each letter once.
std::vector<TreeNode> ThreeLetterNodes(const LinkedTree& tree) {
  std::vector<TreeNode> table(ThreeLetterSlots);
  const TreeNode* nodes = tree.nodes.data();
  auto forEachChild = [nodes](TreeNode node, auto&& f) {
    for (std::uint32_t i = NodeFirstChild(node.value); i != 0; ++i) {
      f(nodes[i]);
      if (NodeLastSibling(nodes[i].value)) break;
    }
  };
  forEachChild(tree.root, [&](TreeNode a) {
    forEachChild(a, [&](TreeNode b) {
      const std::size_t pair = NodeLetter(a.value) * 27 + NodeLetter(b.value);
      forEachChild(b, [&](TreeNode c) { table[pair * 27 + NodeLetter(c.value)] = c; });
    });
  });
  return table;
}

// The lookup of the lists as they are stored: each list is scanned for the letter.
bool LookupScanned(const WordList& list, const std::uint8_t* codes, int length) {
  if (list.nodes.empty()) return false;
  const Node* nodes = list.nodes.data();
  std::uint32_t index = list.FirstList();
  Node v = 0;
  int i = 0;
  if (length >= 3 && !list.threeLetterNodes.empty()) {
    // Codes outside 1..26 match no node; the table holds 0 for every start of no word.
    if (codes[0] > 26 || codes[1] > 26 || codes[2] > 26) return false;
    v = list.threeLetterNodes[(codes[0] * 27u + codes[1]) * 27u + codes[2]].value;
    if (v == 0) return false;
    index = NodeFirstChild(v);
    i = 3;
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

}  // namespace

LinkedTree LinkNodes(std::span<const Node> nodes, Node root) { return Linked(nodes, root, ListTailsOf(nodes, root)); }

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
    case WordListError::NoWords: return "no word at all";
    case WordListError::ChecksumMismatch: return "the checksum file does not match";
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
  const ListTails tails = ListTailsOf(nodes, root);
  if (!tails.sound) {
    if (WordListError e = CheckReachableLists(nodes, root); e != WordListError::None) return e;
  }
  list.linked = Linked(nodes, root, tails);
  list.threeLetterNodes = ThreeLetterNodes(list.linked);
  list.nodes = std::move(nodes);
  list.root = root;
  return WordListError::None;
}

WordListError TakeWordListBytes(std::span<const std::uint8_t> bytes, WordList& list) {
  list = WordList{};
  if (bytes.size() > MaxWordListBytes) return WordListError::TooManyNodes;
  WordList parsed;
  if (const WordListError error = ParseWordList(bytes, parsed); error != WordListError::None) return error;
  // A file of zeros is sound in form but would answer "not in the list" to every word.
  if (!HasAnyWord(parsed)) return WordListError::NoWords;
  list = std::move(parsed);
  return WordListError::None;
}

bool HasAnyWord(const WordList& list) {
  // Every list is visited once: shared sub-lists would otherwise be walked again and again.
  std::vector<bool> visited(list.nodes.size() + 1, false);
  std::vector<std::uint32_t> lists;
  if (NodeHasChildren(list.root)) lists.push_back(list.FirstList());
  while (!lists.empty()) {
    const std::uint32_t first = lists.back();
    lists.pop_back();
    if (first >= list.nodes.size() || visited[first]) continue;
    visited[first] = true;
    for (std::uint32_t index = first; index < list.nodes.size(); ++index) {
      const Node node = list.At(index);
      if (NodeEndOfWord(node)) return true;
      if (NodeHasChildren(node)) lists.push_back(NodeFirstChild(node));
      if (NodeLastSibling(node)) break;
    }
  }
  return false;
}

bool LookupWord(const WordList& list, const std::uint8_t* codes, int length) {
  if (length < 1) return false;
  if (!list.linked.ascending) return LookupScanned(list, codes, length);
  if (HasBitCountInstruction()) return LookupLinkedWithBitCountInstruction(list, codes, length);
  return LookupLinked(list, codes, length);
}

bool LookupWord(const WordList& list, const std::string& word) {
  std::uint8_t codes[64];
  if (word.size() > sizeof codes) return false;  // no list word is that long
  for (std::size_t i = 0; i < word.size(); ++i) codes[i] = static_cast<std::uint8_t>(word[i]) & 31u;
  return LookupWord(list, codes, static_cast<int>(word.size()));
}

}  // namespace rasterbok
