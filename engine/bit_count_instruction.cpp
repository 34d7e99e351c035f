/*
 * Reports at run time whether an x86 processor has popcnt; other builds answer false.
 */
#include "engine/bit_count_instruction.h"

namespace rasterbok {

bool HasBitCountInstruction() {
#if defined(RASTERBOK_BIT_COUNT_INSTRUCTION) && (defined(__x86_64__) || defined(__i386__))
  return __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

}  // namespace rasterbok
