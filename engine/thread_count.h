// How many threads a parallel piece of work really runs on.
#pragma once

namespace rasterbok {

// requested threads (0 or less: one per core), never more than the machine has cores and never
// fewer than one. Workers that wait by spinning only fight each other for the cores when there
// are more of them than cores, so more would only be slower. When the number of cores is
// unknown, requested stands (at least 1).
int EffectiveThreadCount(int requested);

}  // namespace rasterbok
