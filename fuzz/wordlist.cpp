// Any byte string as a comp.trie image: ParseWordList must accept or refuse it without reading
// outside the buffer, and the lookups and the node walk of an accepted list must stay inside the
// node array, and answer as the plain scan of the lists does.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/wordlist.h"

namespace {

// Follows the first child of every node down from the root for at most 15 letters, as the move
// generator does, touching every node of the lists on the way.
void WalkFirstChildren(const rasterbok::WordList& list) {
  std::uint32_t index = list.FirstList();
  for (int depth = 0; depth < 15 && index != 0; ++depth) {
    std::uint32_t next = 0;
    for (std::uint32_t i = index;; ++i) {
      const rasterbok::Node v = list.At(i);
      if (next == 0) next = rasterbok::NodeFirstChild(v);
      if (rasterbok::NodeLastSibling(v)) break;
    }
    index = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rasterbok::WordList list;
  if (rasterbok::ParseWordList(std::span<const std::uint8_t>(data, size), list) != rasterbok::WordListError::None) {
    return 0;
  }
  WalkFirstChildren(list);
  // Words made of the input's own bytes, so that the fuzzer can steer them into the tree.
  const std::size_t tail = size < 16 ? size : 16;
  std::uint8_t codes[16];
  for (std::size_t i = 0; i < tail; ++i) codes[i] = data[size - tail + i] % 32;
  // The same nodes without the linked tree and the start table are looked up by scanning: both
  // lookups must agree, on the reduced codes and on the raw bytes.
  rasterbok::WordList scanned;
  scanned.nodes = list.nodes;
  scanned.root = list.root;
  for (int length = 0; length <= static_cast<int>(tail); ++length) {
    if (rasterbok::LookupWord(list, codes, length) != rasterbok::LookupWord(scanned, codes, length)) __builtin_trap();
    const std::uint8_t* raw = data + size - tail;
    if (rasterbok::LookupWord(list, raw, length) != rasterbok::LookupWord(scanned, raw, length)) __builtin_trap();
  }
  const std::uint8_t kat[] = {11, 1, 20};
  rasterbok::LookupWord(list, kat, 3);
  return 0;
}
