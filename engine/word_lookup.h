// The word list's lookup through an ascending linked tree, kept apart so that it can be compiled
// twice: for any processor (wordlist.cpp) and with the processor's bit-count instruction
// (engine/with_bit_count_instruction.cpp), which finds a child in half the instructions.
// Internal linkage, so the two copies never mix. Only for those two files.
#pragma once

#include <cstdint>

#include "engine/wordlist.h"

namespace rasterbok {
namespace {

// A letter's child is found by counting the letters below it in the child set. A start without a
// three-letter entry holds {0, 0}: no children and no word, so it needs no test of its own.
inline bool LookupLinked(const WordList& list, const std::uint8_t* codes, int length) {
  const TreeNode* nodes = list.linked.nodes.data();
  TreeNode node = list.linked.root;
  int i = 0;
  if (length >= 3) {
    if (codes[0] > 26 || codes[1] > 26 || codes[2] > 26) return false;
    node = list.threeLetterNodes[(codes[0] * 27u + codes[1]) * 27u + codes[2]];
    i = 3;
  }
  for (; i < length; ++i) {
    const unsigned code = codes[i];
    // Codes 0 and 27..31 have no bit in any child set; larger ones none to shift to.
    const LetterMask bit = code < 32 ? LetterMask{1} << code : 0;
    if (!(node.children & bit)) return false;
    node = nodes[NodeFirstChild(node.value) + BitCount(node.children & (bit - 1))];
  }
  return NodeEndOfWord(node.value);
}

}  // namespace
}  // namespace rasterbok
