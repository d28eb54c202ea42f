#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Prints the usual console table and keeps each benchmark's time per iteration, in seconds, by
// the name it was registered with. With repetitions it keeps the fastest: the machine is
// shared, and the minimum is the figure least disturbed by others. Every benchmark program
// prints its ratios to a floor from these times, measured in the same run.
class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto [it, inserted] = best.emplace(run.run_name.function_name, seconds);
      if (!inserted) it->second = std::min(it->second, seconds);
      const double cpu = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto [c, fresh] = bestCpu.emplace(run.run_name.function_name, cpu);
      if (!fresh) c->second = std::min(c->second, cpu);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The time of a benchmark, 0 when it did not run.
  double seconds(const std::string& name) const {
    const auto it = best.find(name);
    return it == best.end() ? 0.0 : it->second;
  }

  std::map<std::string, double> best;
  // The same for the CPU time of the benchmark's thread: the figure for work done in one pass
  // on one core, which other programs on a busy machine delay but do not make larger.
  std::map<std::string, double> bestCpu;
};
