// The generator's search compiled with the processor's bit-count instruction (the build gives
// this file -mpopcnt on x86); engine/generator.cpp calls it only where the processor has it.
#include "engine/generator_search.h"

namespace rasterbok {

bool RunSearchWithBitCountInstruction(GameState& state, const WordIndex& index, const SearchMode& mode) {
  return RunSearch(state, index, mode);
}

}  // namespace rasterbok
