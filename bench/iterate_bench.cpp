#include "engine/complex_function.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "engine/iteration_break.h"
#include "engine/point_backend.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Iterate per formula type over a fixed grid of the start view (400 x 300 pixels, every fourth
// pixel), with the start limit of 100, and the types that run in lanes on each point back-end
// over the same grid; and what a look at a stop inside long points costs. A count is the number of
// updates the point took, so the sum of the counts is the work done.

namespace {

std::vector<PlanePoint> DefaultViewGrid() {
    const FractalParams view;
    const double ppu = PixelsPerUnitFor(300, view.YExtent);
    std::vector<PlanePoint> points;
    for (int16_t py = 0; py < 300; py += 4) {
        for (int16_t px = 0; px < 400; px += 4) {
            points.push_back(PixelToPoint(view.LeftX, view.TopY, ppu, px, py));
        }
    }
    return points;
}

ComplexFunction FunctionNamed(std::string_view name) {
    for (int i = 0; i < FunctionCount; ++i) {
        if (name == FunctionNames[i]) {
            return FunctionTable[i];
        }
    }
    return nullptr;
}

// A look at a stop that never comes: what a rendering that can be stopped inside long points
// pays for it, against the same counts made without looking.
bool NeverStops(void*) {
    return false;
}
const IterationBreak NoStop{&NeverStops, nullptr};

void BM_Iterate(benchmark::State& state, int16_t type, ComplexFunction function, int32_t limit,
                bool looking) {
    const std::vector<PlanePoint> points = DefaultViewGrid();
    const FormulaSettings formula{type, limit, function};
    int64_t updates = 0;
    for (auto _ : state) {
        for (const PlanePoint& p : points) {
            const int32_t n = looking ? IterateUnlessStopped(formula, p.X, p.Y, &NoStop)
                                      : Iterate(formula, p.X, p.Y);
            benchmark::DoNotOptimize(n);
            updates += n;
        }
    }
    state.counters["iterations_per_second"] =
        benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kIsRate);
    state.counters["points"] = static_cast<double>(points.size());
}

// All the grid's counts in one call, after checking that they are Iterate's.
void BM_Lanes(benchmark::State& state, PointBackend backend, int16_t type, int32_t limit,
              bool looking) {
    if (!PointBackendAvailable(backend)) {
        state.SkipWithError("this processor cannot run the back-end");
        return;
    }
    const std::vector<PlanePoint> points = DefaultViewGrid();
    const FormulaSettings formula{type, limit, nullptr};
    std::vector<double> xs;
    std::vector<double> ys;
    for (const PlanePoint& p : points) {
        xs.push_back(p.X);
        ys.push_back(p.Y);
    }
    const auto count = static_cast<int32_t>(points.size());
    const int32_t maxCount = CountLimit(formula.MaxIterations) + 1;
    std::vector<int32_t> counts(points.size());
    CountIterations(backend, type, xs.data(), ys.data(), count, maxCount, counts.data());
    int64_t updatesPerRun = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (counts[i] != Iterate(formula, xs[i], ys[i])) {
            state.SkipWithError("a count differs from Iterate's");
            return;
        }
        updatesPerRun += counts[i];
    }
    for (auto _ : state) {
        CountIterations(backend, type, xs.data(), ys.data(), count, maxCount, counts.data(),
                        looking ? &NoStop : nullptr);
        benchmark::DoNotOptimize(counts.data());
    }
    state.counters["iterations_per_second"] = benchmark::Counter(
        static_cast<double>(updatesPerRun * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points"] = static_cast<double>(points.size());
}

// The function types run with the start function "sin" and with "ident", which shows what the
// formula costs apart from its function. At a limit of 5000, some again with a look at a stop
// every so many updates, against the same without.
const int Registered = [] {
    const int32_t start = FractalParams{}.MaxIterations;
    for (int16_t type = 0; type < FractalTypeCount; ++type) {
        const std::string name = std::string("Iterate/") + FractalTypeNames[type];
        if (type == 2 || type == 4 || type == 5) {
            for (const char* function : {"sin", "ident"}) {
                benchmark::RegisterBenchmark((name + "/" + function).c_str(), BM_Iterate, type,
                                             FunctionNamed(function), start, false);
            }
        } else {
            benchmark::RegisterBenchmark(name.c_str(), BM_Iterate, type, nullptr, start, false);
        }
    }
    for (int16_t type = 0; type < FractalTypeCount; ++type) {
        if (!RunsInLanes(type)) {
            continue;
        }
        for (PointBackend backend :
             {PointBackend::Portable, PointBackend::Avx2, PointBackend::Avx512}) {
            benchmark::RegisterBenchmark(
                (std::string("Lanes/") + PointBackendName(backend) + "/" + FractalTypeNames[type])
                    .c_str(),
                BM_Lanes, backend, type, start, false);
        }
    }
    for (const bool looking : {false, true}) {
        const std::string prefix = looking ? "Looking5000/" : "Plain5000/";
        benchmark::RegisterBenchmark((prefix + "mandel").c_str(), BM_Iterate, int16_t{0}, nullptr,
                                     5000, looking);
        for (const char* function : {"sin", "ident"}) {
            benchmark::RegisterBenchmark((prefix + "mandelfn/" + function).c_str(), BM_Iterate,
                                         int16_t{2}, FunctionNamed(function), 5000, looking);
        }
        benchmark::RegisterBenchmark((prefix + "lanes/avx2/mandel").c_str(), BM_Lanes,
                                     PointBackend::Avx2, int16_t{0}, 5000, looking);
    }
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
