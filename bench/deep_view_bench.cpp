/*
 * Times the making of iteration counts, with no image drawn. Benchmarks are registered by hand in
 * main, because their names come from the view and function tables. Each one that reports a rate
 * sums its grid's counts and leaves one pass's sum in UpdatesPerRun. RatioReporter supplies the
 * measured times to PrintRatios, and RateOf joins time and sum by name, so the name registered,
 * the one given to Rate and the one looked up must be equal. BM_DeepReference leaves no sum: only
 * its time is used.
 */
#include "engine/complex_function.h"
#include "engine/deep/deep_point_colors.h"
#include "engine/iterate.h"
#include "engine/point_backend.h"
#include "ratio_reporter.h"
#include "tests/engine/deep/deep_locations.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Deep views against a shallow one of the same size and limit, on one thread. The figure that
// counts is the effective iteration rate, the sum of every pixel's count over the wall time:
// for the shallow view by a plain loop of Iterate and by the best lanes of CountIterations, for
// each deep view by DeepPointColors (reference orbit, tables and every pixel). The reference's
// share is the time to make the DeepPointColors over the whole time.

namespace {

constexpr int Width = 256;
constexpr int Height = 192;
constexpr int32_t Limit = 30000;

// Numbers stay text because a double can hold neither the digits of such places nor an extent of
// 1e-1000. Re and Im give the place near the middle of the view, not its corner.
struct DeepBenchView {
    const char* Name;
    const char* Re;
    const char* Im;
    const char* Extent;
};

// Views where deep zooms go: the seahorse valley's spiral, and minibrots near i at the depth
// of their size.
const DeepBenchView DeepViews[] = {
    {"1e-20", "-0.743643887037158704752191506114774", "0.131825904205311970493132056385139",
     "1e-20"},
    {"1e-100", Period135Re, Period135Im, "1e-100"},
    {"1e-300", Period401Re, Period401Im, "1e-300"},
    {"1e-1000", Period1331Re, Period1331Im, "1e-1000"},
};

// The shallow view: the boundary of the seahorse valley that the renderer's benchmarks use.
constexpr double ShallowLeft = -0.7463;
constexpr double ShallowTop = 0.1102;
constexpr double ShallowExtent = 0.005;

// Builds a view from its middle: the pixel size is the extent over the rows, and the left and top
// edges lie half the grid away from the place.
DeepView DeepViewOf(const DeepBenchView& v) {
    const BigFloat e = *BigFloat::FromText(v.Extent).Value;
    const BigFloat one(1.0, BigFloat::DefaultPrecision);
    // The precision must be known before the place can be read, so 1.0 is passed for both
    // coordinates; 64 more bits are kept for the arithmetic below.
    const int bits = DeepPrecisionBits(one, one, e, Height) + 64;
    const PlanePlace p = PlaceFromText(v.Re, v.Im, bits);
    const BigFloat s = e.WithPrecision(bits) / static_cast<long>(Height);
    // The fractions put the place at column 128.31 and row 96.27, between pixels, so that no pixel
    // falls exactly on it.
    return MakeDeepView(p.Re - s * (Width / 2 + 0.31), p.Im + s * (Height / 2 + 0.27), e, Height);
}

std::string DeepName(const DeepBenchView& v) {
    return std::string("Deep/") + v.Name;
}
std::string ReferenceName(const DeepBenchView& v) {
    return std::string("DeepReference/") + v.Name;
}

// The sum of the counts of one run of each benchmark, for the ratios.
std::map<std::string, int64_t>& UpdatesPerRun() {
    static std::map<std::string, int64_t> updates;
    return updates;
}

void Rate(benchmark::State& state, const std::string& name, int64_t updatesPerRun) {
    // Assigned, not added: the library may call a benchmark function several times while it
    // settles the number of passes, and the sum must remain that of one pass.
    UpdatesPerRun()[name] = updatesPerRun;
    // kIsRate divides by the elapsed time of all passes, so the sum of one pass is first
    // multiplied by their number. This must run after the timing loop.
    state.counters["iterations_per_second"] = benchmark::Counter(
        static_cast<double>(updatesPerRun * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ShallowIterate(benchmark::State& state) {
    const FormulaSettings formula{0, Limit, nullptr};
    // Pixels per unit: 192 / 0.005 = 38400, so column 255 lies about 0.00664 right of ShallowLeft.
    // Rows go down from ShallowTop, hence the minus on y.
    const double ppu = Height / ShallowExtent;
    int64_t updates = 0;
    for (auto _ : state) {
        // Reset in each pass, so that the last pass leaves its own sum. It needs 64 bits: 49152
        // pixels at some 30000 updates come to about 1.47 billion, which Rate multiplies by the
        // passes.
        updates = 0;
        for (int py = 0; py < Height; ++py) {
            for (int px = 0; px < Width; ++px) {
                const int32_t n = Iterate(formula, ShallowLeft + px / ppu, ShallowTop - py / ppu);
                benchmark::DoNotOptimize(n);
                updates += n;
            }
        }
    }
    Rate(state, "Shallow/Iterate", updates);
}

void BM_ShallowLanes(benchmark::State& state) {
    const double ppu = Height / ShallowExtent;
    // The coordinates are laid out row by row before timing starts, so the loop measures
    // CountIterations alone, whereas BM_ShallowIterate works out each point inside its timed loop.
    std::vector<double> xs;
    std::vector<double> ys;
    for (int py = 0; py < Height; ++py) {
        for (int px = 0; px < Width; ++px) {
            xs.push_back(ShallowLeft + px / ppu);
            ys.push_back(ShallowTop - py / ppu);
        }
    }
    std::vector<int32_t> counts(xs.size());
    const auto n = static_cast<int32_t>(xs.size());
    int64_t updates = 0;
    for (auto _ : state) {
        CountIterations(BestPointBackend(), 0, xs.data(), ys.data(), n, CountLimit(Limit) + 1,
                        counts.data());
        benchmark::DoNotOptimize(counts.data());
    }
    // Every pass writes the same counts over the last, so summing once after the loop gives one
    // pass's work and costs no measured time.
    for (int32_t c : counts) {
        updates += c;
    }
    Rate(state, "Shallow/CountIterations", updates);
}

void BM_Deep(benchmark::State& state, const DeepBenchView& v) {
    const DeepView view = DeepViewOf(v);
    const DeepFormula formula{0, Limit, 0};
    std::vector<int32_t> row(Width);
    int64_t updates = 0;
    for (auto _ : state) {
        // Made anew in each pass, so the reference orbit and tables are part of the measured time,
        // as they are for a single rendering.
        const DeepPointColors colors(view, formula, Width, Height, nullptr);
        updates = 0;
        for (int py = 0; py < Height; ++py) {
            // The one row buffer is overwritten by each call, so its counts must be summed before
            // the next row.
            colors.CountRow(0, py, Width, row.data());
            for (int32_t c : row) {
                updates += c;
            }
        }
    }
    Rate(state, DeepName(v), updates);
}

// Construction alone: the reference orbit and the tables.
void BM_DeepReference(benchmark::State& state, const DeepBenchView& v) {
    const DeepView view = DeepViewOf(v);
    const DeepFormula formula{0, Limit, 0};
    for (auto _ : state) {
        const DeepPointColors colors(view, formula, Width, Height, nullptr);
        // Using a result of the object keeps the compiler from dropping a construction whose value
        // nothing else reads.
        benchmark::DoNotOptimize(colors.ReferenceUpdates());
    }
}

// The function types at 1e-20: every pixel iterated in multiple precision, against Iterate in
// doubles on the same grid of a shallow view (extent 1e-5 around the same place).
constexpr int FunctionWidth = 32;
constexpr int FunctionHeight = 24;
constexpr int32_t FunctionLimit = 100;
const char* const FunctionPlaceRe = "0.9953265784188516880308038651979675245828133019024";
const char* const FunctionPlaceIm = "0.0998657658635889733389490174886304885149002075195";

std::string FunctionName(int function, bool deep) {
    return std::string(deep ? "DeepFunction/" : "ShallowFunction/") + FunctionNames[function];
}

void BM_DeepFunction(benchmark::State& state, int function) {
    const BigFloat e = *BigFloat::FromText("1e-20").Value;
    // 200 bits hold about 60 decimal digits, enough for all of the place's text and for pixel
    // steps near 4e-22.
    const PlanePlace p = PlaceFromText(FunctionPlaceRe, FunctionPlaceIm, 200);
    const BigFloat s = e.WithPrecision(200) / static_cast<long>(FunctionHeight);
    // The place falls exactly on column 16, row 12, without the fractional shift of DeepViewOf.
    const DeepView view = MakeDeepView(p.Re - s * (FunctionWidth / 2L),
                                       p.Im + s * (FunctionHeight / 2L), e, FunctionHeight);
    // The deep formula takes the function's index, while FormulaSettings in BM_ShallowFunction
    // takes the entry of FunctionTable at that index.
    const DeepFormula formula{2, FunctionLimit, function};
    std::vector<int32_t> row(FunctionWidth);
    int64_t updates = 0;
    for (auto _ : state) {
        const DeepPointColors colors(view, formula, FunctionWidth, FunctionHeight, nullptr);
        updates = 0;
        for (int py = 0; py < FunctionHeight; ++py) {
            colors.CountRow(0, py, FunctionWidth, row.data());
            for (int32_t c : row) {
                updates += c;
            }
        }
    }
    Rate(state, FunctionName(function, true), updates);
}

void BM_ShallowFunction(benchmark::State& state, int function) {
    const FormulaSettings formula{2, FunctionLimit, FunctionTable[function]};
    // Rounded to a double, the place becomes the grid's top left pixel. The steps of 1e-5 / 24,
    // about 4.2e-7, are far wider than a double's spacing here.
    const double x0 = std::stod(FunctionPlaceRe);
    const double y0 = std::stod(FunctionPlaceIm);
    const double ppu = FunctionHeight / 1e-5;
    int64_t updates = 0;
    for (auto _ : state) {
        updates = 0;
        for (int py = 0; py < FunctionHeight; ++py) {
            for (int px = 0; px < FunctionWidth; ++px) {
                const int32_t n = Iterate(formula, x0 + px / ppu, y0 - py / ppu);
                benchmark::DoNotOptimize(n);
                updates += n;
            }
        }
    }
    Rate(state, FunctionName(function, false), updates);
}

// Iterations per second from a run's counts and its real time in milliseconds.
double RateOf(const RatioReporter& r, const std::string& name) {
    // The division by 1000 expects milliseconds, the unit each registration in main sets. For
    // example, 1.2e9 updates in 600 ms give 2e9 per second. A name with no stored sum is entered
    // as 0.
    return static_cast<double>(UpdatesPerRun()[name]) / (r.Time(name) / 1000.0);
}

void PrintRatios(const RatioReporter& r) {
    std::printf("\nEffective iteration rates (sum of counts / real time), %dx%d, limit %d, one "
                "thread:\n",
                Width, Height, Limit);
    const double iterate = RateOf(r, "Shallow/Iterate");
    const double lanes = RateOf(r, "Shallow/CountIterations");
    std::printf("  shallow Iterate loop     %8.3f G/s\n", iterate / 1e9);
    std::printf("  shallow CountIterations  %8.3f G/s  %6.2fx Iterate\n", lanes / 1e9,
                lanes / iterate);
    for (const DeepBenchView& v : DeepViews) {
        const double rate = RateOf(r, DeepName(v));
        // Two separate benchmarks are compared here: if construction alone takes 30 ms and the
        // whole deep rendering 120 ms, the share is 0.25, printed as 25.0%.
        const double share = r.Time(ReferenceName(v)) / r.Time(DeepName(v));
        std::printf("  deep %-8s            %8.3f G/s  %6.2fx Iterate  %6.2fx CountIterations;"
                    " reference and tables %4.1f%% of the time\n",
                    v.Name, rate / 1e9, rate / iterate, rate / lanes, 100.0 * share);
    }
    std::printf("\n\"mandelfn\" at 1e-20, %dx%d, limit %d, by direct multiple-precision iteration,"
                " against Iterate in doubles on a shallow view:\n",
                FunctionWidth, FunctionHeight, FunctionLimit);
    for (int f = 0; f < FunctionCount; ++f) {
        const double deep = RateOf(r, FunctionName(f, true));
        const double shallow = RateOf(r, FunctionName(f, false));
        std::printf("  %-7s %8.3f M/s  (Iterate %8.3f M/s, %.4fx)\n", FunctionNames[f], deep / 1e6,
                    shallow / 1e6, deep / shallow);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left over is a mistake and
    // ends the program before any work is done.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RegisterBenchmark("Shallow/Iterate", BM_ShallowIterate)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Shallow/CountIterations", BM_ShallowLanes)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const DeepBenchView& v : DeepViews) {
        // The name comes from the same helper that BM_Deep and PrintRatios use, which keeps the
        // three in step.
        benchmark::RegisterBenchmark(DeepName(v).c_str(), BM_Deep, v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(ReferenceName(v).c_str(), BM_DeepReference, v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (int f = 0; f < FunctionCount; ++f) {
        benchmark::RegisterBenchmark(FunctionName(f, true).c_str(), BM_DeepFunction, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(FunctionName(f, false).c_str(), BM_ShallowFunction, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    RatioReporter reporter(PrintRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
