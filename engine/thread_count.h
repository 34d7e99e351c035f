// How many threads a parallel piece of work really runs on.
#pragma once

namespace rasterbok {

// requested threads (0 or less: one per usable core), never more than usableCores (the cores the
// process may use, as the program measured them; 0 or less: the machine's count) and never fewer
// than one. Workers that wait by spinning only fight each other for the cores when there are more
// of them than cores, so more would only be slower. When the number of cores is unknown,
// requested stands (at least 1).
int EffectiveThreadCount(int requested, int usableCores);

}  // namespace rasterbok
