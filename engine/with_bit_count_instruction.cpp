// The engine's hot paths compiled with the processor's bit-count instruction (the build gives this
// file -mpopcnt on x86); see engine/bit_count_instruction.h.
#include "engine/bit_count_instruction.h"
#include "engine/generator_search.h"
#include "engine/word_lookup.h"

namespace rasterbok {

bool RunSearchWithBitCountInstruction(GameState& state, const WordIndex& index, const SearchMode& mode) {
  return RunSearch(state, index, mode);
}

bool LookupLinkedWithBitCountInstruction(const WordList& list, const std::uint8_t* codes, int length) {
  return LookupLinked(list, codes, length);
}

}  // namespace rasterbok
