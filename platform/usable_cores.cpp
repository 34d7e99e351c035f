#include "platform/usable_cores.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace rasterbok {
namespace {

#if defined(__linux__)
// The cores of the affinity mask (taskset, a container's cpuset), 0 when it cannot be read.
int AffinityCores() {
  for (int cpus = 1024; cpus <= 1 << 16; cpus *= 4) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cpus));
    if (!set) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (read) return count;
  }
  return 0;
}

// Cores' worth of a quota: quota over period, rounded up; 0 for no limit or nonsense.
int QuotaCores(double quota, double period) {
  if (!(quota > 0) || !(period > 0)) return 0;
  return static_cast<int>(std::min(std::ceil(quota / period), 1e6));
}

// The tightest CPU quota of the process's control groups, in cores; 0 when there is none. The
// group's own limit and those of the groups above it all apply.
int CgroupCores() {
  int tightest = 0;
  const auto take = [&](int cores) {
    if (cores > 0) tightest = tightest == 0 ? cores : std::min(tightest, cores);
  };
  std::ifstream groups("/proc/self/cgroup");
  std::string entry;
  while (std::getline(groups, entry)) {
    // "0::/path" (one unified hierarchy) or "n:cpu,cpuacct:/path".
    const std::size_t first = entry.find(':');
    const std::size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = entry.substr(first + 1, second - first - 1);
    std::string path = entry.substr(second + 1);
    const bool unified = controllers.empty();
    std::stringstream names(controllers);
    bool cpu = false;
    for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
    if (!unified && !cpu) continue;
    for (;;) {
      const std::string base = unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/" + controllers;
      if (unified) {
        std::ifstream max(base + path + "/cpu.max");
        std::string quota;
        double period = 0;
        if (max >> quota >> period && quota != "max") {
          try {
            take(QuotaCores(std::stod(quota), period));
          } catch (...) {
          }
        }
      } else {
        std::ifstream quotaFile(base + path + "/cpu.cfs_quota_us");
        std::ifstream periodFile(base + path + "/cpu.cfs_period_us");
        double quota = 0;
        double period = 0;
        if (quotaFile >> quota && periodFile >> period) take(QuotaCores(quota, period));
      }
      if (path.empty() || path == "/") break;
      const std::size_t slash = path.find_last_of('/');
      path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
  }
  return tightest;
}
#endif

}  // namespace

int UsableCores() {
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  const auto limit = [&](int most) {
    if (most > 0) cores = cores > 0 ? std::min(cores, most) : most;
  };
#if defined(__linux__)
  limit(AffinityCores());
  limit(CgroupCores());
#elif defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    int count = 0;
    for (DWORD_PTR mask = process; mask != 0; mask &= mask - 1) ++count;
    limit(count);
  }
#endif
  return cores;
}

}  // namespace rasterbok
