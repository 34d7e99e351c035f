// How many threads a parallel piece of work really runs on.
#pragma once

namespace rasterbok {

// The cores this process may run on: those of its affinity mask, no more than its CPU quota
// (the cgroup's cpu.max, or cpu.cfs_quota_us over cpu.cfs_period_us, rounded up) allows, and no
// more than the machine has. 0 when none of that can be told.
int UsableCores();

// requested threads (0 or less: one per usable core), never more than UsableCores and never
// fewer than one. Workers that wait by spinning only fight each other for the cores when there
// are more of them than cores, so more would only be slower. When the number of cores is
// unknown, requested stands (at least 1).
int EffectiveThreadCount(int requested);

}  // namespace rasterbok
