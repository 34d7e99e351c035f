// What the move generator walks: the word list's linked tree (engine/wordlist.h), every node
// beside the set of letters of its child list, so that the letters a square allows can be
// matched against a node's children with one AND, and a child found without scanning its list.
//
// A parsed list holds its linked tree already and the index only points at it; for a list
// filled in by hand the index links its own. Shared, read-only, by every state that analyses
// with that list.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/wordlist.h"

namespace rasterbok {

class LongWordLetters;

struct WordIndex {
  std::shared_ptr<const WordList> list;   // the list described; may be empty
  // The nodes of the list in record order with their child letters; record 0 stands for "no
  // children" and has none. They lie in the list, or in own.
  std::span<const TreeNode> nodes;
  TreeNode root;
  // Every list holds its letters in increasing order: the child with letter k is then the one
  // after as many records as the list has letters below k.
  bool ascending = true;
  // By the record a list (or the tail of one) starts at: the letters of the children of its
  // nodes, the letters that may follow any of them. Record 0 ("no children") has none.
  std::vector<LetterMask> listGrandchildren;
  LinkedTree own;   // the linked tree of a list that has none; empty otherwise
  // The letters of its long words (engine/long_word_letters.h), made when first asked for.
  mutable std::once_flag longWordsMade;
  mutable std::shared_ptr<const LongWordLetters> longWords;

  WordIndex() = default;
  WordIndex(const WordIndex&) = delete;   // nodes may point into own
  WordIndex& operator=(const WordIndex&) = delete;
};

// The index of a list (null: an empty list).
std::shared_ptr<const WordIndex> BuildWordIndex(std::shared_ptr<const WordList> list);

}  // namespace rasterbok
