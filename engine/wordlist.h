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
// Besides the nodes a parsed list holds two small tables (TwoLetterSlots and ThreeLetterSlots
// nodes) for the lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace rasterbok {

using Node = std::uint32_t;

constexpr unsigned NodeLetter(Node v) { return v & 31u; }
constexpr bool NodeEndOfWord(Node v) { return (v >> 6) & 1u; }
constexpr bool NodeLastSibling(Node v) { return (v >> 7) & 1u; }
constexpr std::uint32_t NodeFirstChild(Node v) { return v >> 8; }
constexpr bool NodeHasChildren(Node v) { return v >= 256; }

constexpr std::size_t WordListHeaderSize = 8;
constexpr std::uint32_t MaxNodeCount = 983040;  // firstChild must fit a 4-byte record (bits 24..31 <= 14)

constexpr std::size_t TwoLetterSlots = 27 * 27;  // first code * 27 + second code
constexpr std::size_t ThreeLetterSlots = TwoLetterSlots * 27;  // two-letter slot * 27 + third code

struct WordList {
  std::vector<Node> nodes;  // decoded records in file order, exactly as many as the file holds
  Node root = 0;            // the last record
  // Filled by ParseWordList: the node that each two-letter start reaches, 0 where there is none.
  // It spares a lookup the scans of the two longest lists; a list without it (one filled in by
  // hand) is scanned from the root.
  std::vector<Node> twoLetterNodes;
  // The same for each three-letter start (77 KB): it spares the scans of the third letter's lists,
  // which are still long and lie far apart.
  std::vector<Node> threeLetterNodes;

  Node At(std::uint32_t index) const { return nodes[index]; }
  std::uint32_t FirstList() const { return NodeFirstChild(root); }
};

enum class WordListError {
  None,
  CannotOpen,          // the file is missing or unreadable
  NoRecords,           // nothing after the header
  TruncatedRecord,     // the file ends inside a record
  TooManyNodes,        // more records than a firstChild can address
  ChildOutOfRange,     // a firstChild points outside the file
  UnterminatedList,    // a list runs past the last record without a lastSibling bit
  BadLetter,           // a reachable node's letter is not 1..26
  DuplicateLetter,     // one list holds the same letter twice
};

// A short English description of the error, for tools and logs.
const char* WordListErrorText(WordListError error);

// Decodes and checks a whole comp.trie image. On success fills list and returns None; on failure
// leaves list empty and says why.
WordListError ParseWordList(std::span<const std::uint8_t> bytes, WordList& list);

// Reads the file with one read into one buffer and parses it.
WordListError LoadWordList(const std::filesystem::path& path, WordList& list);

// Whether codes[0..length-1] (letter codes 1..26) spell a word of the list. Any other code simply
// matches nothing.
bool LookupWord(const WordList& list, const std::uint8_t* codes, int length);

// Convenience for callers holding text: each character is reduced to its letter code (AND 31).
bool LookupWord(const WordList& list, const std::string& word);

}  // namespace rasterbok
