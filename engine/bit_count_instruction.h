// The one way the engine uses the processor's bit-count instruction. Counting the letters of a
// child set is the inner step of both hot paths, the generator's search and the word list's
// lookup; with the instruction it takes half the instructions, but not every x86 processor the
// program may run on has it. So the code of both paths is compiled twice: for any processor, and
// in engine/with_bit_count_instruction.cpp with the instruction (the build gives that file
// -mpopcnt on x86). Callers take the second copy only where HasBitCountInstruction() says so.
// Only for the engine's own files: the build defines RASTERBOK_BIT_COUNT_INSTRUCTION for them.
#pragma once

#include <cstdint>

namespace rasterbok {

struct GameState;
struct SearchMode;
struct WordIndex;
struct WordList;

// Whether this build has the second copy and this processor can run it. Inline, since it is
// asked on every word looked up; the answer is the runtime's, read once at start-up.
inline bool HasBitCountInstruction() {
#if defined(RASTERBOK_BIT_COUNT_INSTRUCTION) && (defined(__x86_64__) || defined(__i386__))
  return __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

// The copies compiled with the instruction: only to be called where HasBitCountInstruction().
bool RunSearchWithBitCountInstruction(GameState& state, const WordIndex& index, const SearchMode& mode);
bool LookupLinkedWithBitCountInstruction(const WordList& list, const std::uint8_t* codes, int length);

}  // namespace rasterbok
