/*
 * Settles a thread count by filling in defaults first and clamping last.
 */
#include "engine/thread_count.h"

#include <algorithm>
#include <thread>

namespace rasterbok {

int EffectiveThreadCount(int requested, int usableCores) {
  const int cores = usableCores > 0 ? usableCores : static_cast<int>(std::thread::hardware_concurrency());
  if (requested <= 0) requested = cores;
  if (cores > 0) requested = std::min(requested, cores);
  // Both counts can still be 0 here, since hardware_concurrency() may return 0.
  return std::max(requested, 1);
}

}  // namespace rasterbok
