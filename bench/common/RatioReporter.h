#pragma once
// A console reporter that also keeps each benchmark's time per iteration, so a
// benchmark program can print its ratios against the floor it measured in the
// same run.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wf::bench {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0) nsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // Time of `name` over time of `floor`, when both ran.
    std::optional<double> Ratio(const std::string& name, const std::string& floor) const {
        auto a = nsPerIteration.find(name);
        auto b = nsPerIteration.find(floor);
        if (a == nsPerIteration.end() || b == nsPerIteration.end() || b->second <= 0) return std::nullopt;
        return a->second / b->second;
    }
    std::map<std::string, double> nsPerIteration;
};

} // namespace wf::bench
