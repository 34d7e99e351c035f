// The word list: a letter tree of packed 32-bit nodes, read once from comp.trie and read-only
// afterwards.
//
// File layout: an 8-byte header the reader ignores, then node records of 3 or 4 bytes. Bytes
// b0 b1 t [b3]: b0 is bits 0..7 and b1 bits 8..15 of the node; when t < 15, t is bits 24..31 and
// b3 bits 16..23 (4 bytes); when t >= 15, bits 24..31 are 0 and bits 16..23 are t - 15 (3 bytes).
// The record number is the node index; record 0 is a filler never reached (index 0 means "no
// children"), and the last record is the root, of which only firstChild is read.
//
// Node bits: 0..4 letter code 1..26, 5 unused, 6 endOfWord, 7 lastSibling, 8..31 firstChild.
//
// The loader refuses every file that could make the lookup or the move generator read outside
// the node array or produce a placement twice, so both may walk the tree without checks.
// Lookups allocate nothing.
//
// Besides the nodes a parsed list holds the linked tree: every node beside the set of letters of
// its child list. Where every list holds its letters in increasing order (mktrie writes them so),
// the child with letter k is the one after as many records as the list has letters below k, so
// a lookup steps down a letter with one 8-byte load and no scan; the move generator walks the
// same array. A table of the tree nodes of all three-letter starts spares a lookup its first
// three steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/basics.h"

namespace rasterbok {

using Node = std::uint32_t;

// A node's value with the set of letters of its child list beside it, so that one memory access
// gives both.
struct TreeNode {
  Node value = 0;
  LetterMask children = 0;   // bit k: one of its children has letter k; 0 without children
};

constexpr unsigned NodeLetter(Node v) { return v & 31u; }
constexpr bool NodeEndOfWord(Node v) { return (v >> 6) & 1u; }
constexpr bool NodeLastSibling(Node v) { return (v >> 7) & 1u; }
constexpr std::uint32_t NodeFirstChild(Node v) { return v >> 8; }
constexpr bool NodeHasChildren(Node v) { return v >= 256; }

constexpr std::size_t WordListHeaderSize = 8;
constexpr std::uint32_t MaxNodeCount = 983040;  // firstChild must fit a 4-byte record (bits 24..31 <= 14)

constexpr std::size_t ThreeLetterSlots = 27 * 27 * 27;  // (first code * 27 + second) * 27 + third

// The nodes of a letter tree with the letters of their child lists.
struct LinkedTree {
  // One per record, in record order; record 0 stands for "no children" and has none. Empty
  // until made.
  std::vector<TreeNode> nodes;
  TreeNode root;
  // Every list of the array (every run of records from record 1 on up to a lastSibling bit)
  // holds its letters in increasing order: the child with letter k is then the one after as
  // many records as the list has letters below k.
  bool ascending = false;
};

struct WordList {
  std::vector<Node> nodes;  // decoded records in file order, exactly as many as the file holds
  Node root = 0;            // the last record
  // Filled by ParseWordList; a list filled in by hand has neither, and is looked up by
  // scanning its lists from the root.
  LinkedTree linked;
  // The tree node that each three-letter start reaches, {0, 0} where there is none (157 KB).
  std::vector<TreeNode> threeLetterNodes;
  // Where the loader found the list, the way to the long words' letter tables kept beside it
  // (LongWordLetters::Bytes), asked only when they are first needed; their bytes are taken only
  // when they belong to this list and are whole, else the tables are made anew. None: made.
  std::function<std::vector<std::uint8_t>()> letterTable;

  Node At(std::uint32_t index) const { return nodes[index]; }
  std::uint32_t FirstList() const { return NodeFirstChild(root); }
};

// The linked tree of nodes whose reachable lists have been checked (ParseWordList) or are
// sound by construction. One backward pass gives the letters of every list tail, one forward
// pass the letters of each node's child list. Records no list reaches get meaningless letters.
LinkedTree LinkNodes(std::span<const Node> nodes, Node root);

enum class WordListError {
  None,
  CannotOpen,          // the file is missing or unreadable (files/wordlist_file.h)
  NoRecords,           // nothing after the header
  TruncatedRecord,     // the file ends inside a record
  TooManyNodes,        // more records than a firstChild can address
  ChildOutOfRange,     // a firstChild points outside the file
  UnterminatedList,    // a list runs past the last record without a lastSibling bit
  BadLetter,           // a reachable node's letter is not 1..26
  DuplicateLetter,     // one list holds the same letter twice
  NoWords,             // sound records that spell no word at all (TakeWordListBytes)
  ChecksumMismatch,    // the checksum file beside the list names other bytes (files/wordlist_file.h)
};

// A short English description of the error, for tools and logs.
const char* WordListErrorText(WordListError error);

// Decodes and checks a whole comp.trie image. On success fills list and returns None; on failure
// leaves list empty and says why.
WordListError ParseWordList(std::span<const std::uint8_t> bytes, WordList& list);

// The largest comp.trie image: even in 3-byte records, a larger one holds more nodes than an
// index can address.
constexpr std::uintmax_t MaxWordListBytes = WordListHeaderSize + 3 * std::uintmax_t{MaxNodeCount};

// A whole comp.trie image as it was read (files/wordlist_file.h reads it from the disk):
// TooManyNodes when it is larger than MaxWordListBytes, else ParseWordList's verdict, and a list
// of sound records that holds no word at all is refused as NoWords. On failure list is empty.
WordListError TakeWordListBytes(std::span<const std::uint8_t> bytes, WordList& list);

// Whether the list spells at least one word.
bool HasAnyWord(const WordList& list);

// Whether codes[0..length-1] (letter codes 1..26) spell a word of the list. Any other code simply
// matches nothing. Uses the linked tree where its lists are ascending; scans each list for the
// letter otherwise (a foreign file, or a list filled in by hand).
bool LookupWord(const WordList& list, const std::uint8_t* codes, int length);

// Convenience for callers holding text: each character is reduced to its letter code (AND 31).
bool LookupWord(const WordList& list, const std::string& word);

}  // namespace rasterbok
