// The cores this process may really use, as the operating system tells them: read once by the
// program at start and handed to the engine in its settings (Settings::usableCores).
#pragma once

namespace rasterbok {

// The cores of the process's affinity mask (taskset, a container's cpuset), no more than its
// CPU quota allows (the cgroup's cpu.max, or cpu.cfs_quota_us over cpu.cfs_period_us, rounded
// up, of its own group and those above it), and no more than the machine has. 0 when none of
// that can be told.
int UsableCores();

}  // namespace rasterbok
