#pragma once

// The console's report of every benchmark, and then the ratios a benchmark program prints from
// their real times: the figures that count are ratios within one run, since the machine's speed
// drifts between runs.

#include <benchmark/benchmark.h>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // printRatios runs once every benchmark has reported.
    explicit RatioReporter(std::function<void(const RatioReporter&)> printRatios)
        : PrintRatios(std::move(printRatios)) {}

    // With --benchmark_repetitions, a benchmark's time is the median of its repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && Medians.count(name) == 0) {
                Times[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Times[name] = run.GetAdjustedRealTime();
                Medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        PrintRatios(*this);
    }

    // The real time of one iteration of the named benchmark in its own unit, or not a number
    // when it did not run.
    double Time(const std::string& name) const {
        const auto it = Times.find(name);
        return it == Times.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    }

private:
    std::function<void(const RatioReporter&)> PrintRatios;
    std::map<std::string, double> Times;
    std::set<std::string> Medians; // the benchmarks whose time is a median
};
