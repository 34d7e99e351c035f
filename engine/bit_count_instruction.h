// The one way the engine uses the processor's bit-count instruction. Counting the letters of a
// child set is the inner step of both hot paths, the generator's search and the word list's
// lookup; with the instruction it takes half the instructions, but not every x86 processor the
// program may run on has it. So the code of both paths is compiled twice: for any processor, and
// in engine/with_bit_count_instruction.cpp with the instruction (the build gives that file
// -mpopcnt on x86). Callers take the second copy only where HasBitCountInstruction() says so.
#pragma once

#include <cstdint>

namespace rasterbok {

struct GameState;
struct SearchMode;
struct WordIndex;
struct WordList;

// Whether this build has the second copy and this processor can run it.
bool HasBitCountInstruction();

// The copies compiled with the instruction: only to be called where HasBitCountInstruction().
bool RunSearchWithBitCountInstruction(GameState& state, const WordIndex& index, const SearchMode& mode);
bool LookupLinkedWithBitCountInstruction(const WordList& list, const std::uint8_t* codes, int length);

}  // namespace rasterbok
