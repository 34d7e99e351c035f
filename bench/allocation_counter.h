// Counts what the bench binary allocates: the global operator new of this binary is replaced
// (allocation_counter.cpp) so that a benchmark can report the bytes one operation allocates.
#pragma once

#include <cstdint>

namespace rasterbok::bench {

// Bytes and calls of every operator new so far, on all threads.
std::uint64_t AllocatedBytes();
std::uint64_t AllocationCount();

}  // namespace rasterbok::bench
