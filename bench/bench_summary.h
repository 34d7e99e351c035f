// Summaries printed after all benchmarks have run: a bench file registers a function that
// receives every finished run (name, time per iteration, counters) and prints its own table.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace rasterbok::bench {

using Summary = std::function<void(const std::vector<benchmark::BenchmarkReporter::Run>& runs)>;

// Call from a static initialiser of the bench file; the summaries run in registration order.
bool AddSummary(Summary summary);

// The median of the values, 0 for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace rasterbok::bench
