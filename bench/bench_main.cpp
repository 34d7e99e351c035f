// The bench binary's entry point: Google Benchmark's console output, then the summaries the
// bench files registered.
#include <benchmark/benchmark.h>

#include "bench/bench_summary.h"

namespace rasterbok::bench {
namespace {

// A local static is built on first use, so AddSummary works from another file's static
// initialiser, whatever order the files are initialised in.
std::vector<Summary>& Summaries() {
  static std::vector<Summary> summaries;
  return summaries;
}

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Leaves out aggregates such as the mean over repetitions, and runs that failed.
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) collected.push_back(run);
    }
  }
  std::vector<Run> collected;
};

}  // namespace

bool AddSummary(Summary summary) {
  Summaries().push_back(std::move(summary));
  // The constant result lets a namespace-scope variable's initialiser make the call.
  return true;
}

}  // namespace rasterbok::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rasterbok::bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& summary : rasterbok::bench::Summaries()) summary(reporter.collected);
  benchmark::Shutdown();
  return 0;
}
