// Summaries printed after all benchmarks have run: a bench file registers a function that
// receives every finished run (name, time per iteration, counters) and prints its own table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace rasterbok::bench {

using Summary = std::function<void(const std::vector<benchmark::BenchmarkReporter::Run>& runs)>;

// Call from a static initialiser of the bench file; the summaries run in registration order.
bool AddSummary(Summary summary);

}  // namespace rasterbok::bench
