#include "engine/complex_function.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

// Iterate per formula type over a fixed grid of the start view (400 x 300 pixels, every fourth
// pixel), with the start limit of 100. A count is the number of updates the point took, so the
// sum of the counts is the work done.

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

void BM_Iterate(benchmark::State& state, int16_t type, ComplexFunction function) {
    const std::vector<PlanePoint> points = DefaultViewGrid();
    const FormulaSettings formula{type, FractalParams{}.MaxIterations, function};
    int64_t updates = 0;
    for (auto _ : state) {
        for (const PlanePoint& p : points) {
            const int32_t n = Iterate(formula, p.X, p.Y);
            benchmark::DoNotOptimize(n);
            updates += n;
        }
    }
    state.counters["iterations_per_second"] =
        benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kIsRate);
    state.counters["points"] = static_cast<double>(points.size());
}

// The function types run with the start function "sin" and with "ident", which shows what the
// formula costs apart from its function.
const int Registered = [] {
    for (int16_t type = 0; type < FractalTypeCount; ++type) {
        const std::string name = std::string("Iterate/") + FractalTypeNames[type];
        if (type == 2 || type == 4 || type == 5) {
            for (const char* function : {"sin", "ident"}) {
                benchmark::RegisterBenchmark((name + "/" + function).c_str(), BM_Iterate, type,
                                             FunctionNamed(function));
            }
        } else {
            benchmark::RegisterBenchmark(name.c_str(), BM_Iterate, type, nullptr);
        }
    }
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
