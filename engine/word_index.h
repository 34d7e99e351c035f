// What the move generator keeps about a word list beyond the nodes themselves: beside every node
// the set of letters of its child list, so that the letters a square allows can be matched
// against a node's children with one AND, and a child found without scanning its list.
//
// Built once per word list (a few milliseconds for the Dutch list) and shared, read-only, by
// every state that analyses with that list.
#pragma once

#include <memory>
#include <vector>

#include "engine/generator_state.h"
#include "engine/wordlist.h"

namespace rasterbok {

struct WordIndex {
  std::shared_ptr<const WordList> list;   // the list described; may be empty
  // The nodes of the list in record order with their child letters; record 0 stands for "no
  // children" and has none.
  std::vector<TreeNode> nodes;
  TreeNode root;
  // Every reachable list holds its letters in increasing order: the child with letter k is then
  // the one after as many records as the list has letters below k.
  bool ascending = true;
};

// The index of a list (null: an empty list).
std::shared_ptr<const WordIndex> BuildWordIndex(std::shared_ptr<const WordList> list);

}  // namespace rasterbok
