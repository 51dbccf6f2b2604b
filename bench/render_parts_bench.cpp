// Where a one-thread rendering's time goes, against what the core does, in one run: the
// renderer on the 1920 x 1080 boundary view beside the plain interleaved loop over every pixel of
// the same window (the AVX2 lanes in one call: several vectors interleaved, a lane refilled as
// soon as its point is done, no subdivision), and the renderer's parts on their own: the lanes
// alone on the points the recursion asks for, the recursion with every colour already known (no
// kernel), the sink's calls alone, and the PNG. Then the rendering alone on every core at
// 3840 x 2160 and 7680 x 4320 against one thread.
//
// A rate counts the iterations of the points the plain recursion asks for (a point asked twice
// counts twice, and samples computed ahead and dropped not at all), per second of real time;
// the plain loop's counts every pixel's iterations. Before anything is timed, the loop's counts
// are checked against Iterate's, every rendering's image and statistics against the plain
// recursion's, and the list of points asked for against the plain recursion's statistics.

#include "engine/draw_block.h"
#include "engine/index_image.h"
#include "engine/parallel_render.h"
#include "engine/point_backend.h"
#include "engine/point_color_cache.h"
#include "platform/picture_file.h"
#include "ratio_reporter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int16_t Width = 1920;
constexpr int16_t Height = 1080;

const FractalParams BoundaryView{
    {.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 5000}, {.Accuracy = 3}};

int AllCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The plane points of a list of pixels, as PixelToPoint places them.
struct PointList {
    std::vector<double> Xs;
    std::vector<double> Ys;

    void Add(const RenderContext& context, int32_t px, int32_t py) {
        const PointColorSettings& s = context.Point;
        const PlanePoint p = PixelToPoint(s.LeftX, s.TopY, s.PixelsPerUnit,
                                          static_cast<int16_t>(px), static_cast<int16_t>(py));
        Xs.push_back(p.X);
        Ys.push_back(p.Y);
    }
    int32_t Size() const { return static_cast<int32_t>(Xs.size()); }
};

int32_t MaxCountOf(const RenderContext& context) {
    return std::max(CountLimit(context.Point.Formula.MaxIterations), int32_t{0}) + 1;
}

// Iterate's counts of the points, on every core (the check would take a minute on one).
std::vector<int32_t> IterateCounts(const RenderContext& context, const PointList& points) {
    std::vector<int32_t> counts(points.Xs.size());
    const int threads = AllCores();
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            for (size_t i = size_t(t); i < counts.size(); i += size_t(threads)) {
                counts[i] = Iterate(context.Point.Formula, points.Xs[i], points.Ys[i]);
            }
        });
    }
    for (std::thread& r : running) {
        r.join();
    }
    return counts;
}

int64_t Sum(const std::vector<int32_t>& counts) {
    int64_t sum = 0;
    for (int32_t c : counts) {
        sum += c;
    }
    return sum;
}

// The points the plain recursion asks for, in its order, found by walking its steps with every
// pixel's colour known, and the same without the repeats; with the calls it makes of the sink, to
// check the walk against it.
class RecursionWalk {
public:
    RecursionWalk(const RenderContext& context, const IndexImage& colors, PointList& asked,
                  PointList& distinct)
        : Context(context), Colors(colors), Asked(asked), Distinct(distinct),
          Seen(colors.Pixels.size()) {}

    void Block(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        if (left == right && top == bottom) {
            Ask(left, top);
            ++Stats.Plots;
            return;
        }
        const int16_t mx = BlockMiddle(left, right);
        const int16_t my = BlockMiddle(top, bottom);
        const uint8_t centre = Ask(mx, my);
        const int32_t width = int32_t{right} - left;
        const int32_t height = int32_t{bottom} - top;
        bool same = Edge(
            width, centre, [&](int32_t i) { return Ask(left + i, top); },
            [&](int32_t i) { return Ask(right - i, bottom); });
        if (same) {
            same = Edge(
                height, centre, [&](int32_t i) { return Ask(left, bottom - i); },
                [&](int32_t i) { return Ask(right, top + i); });
        }
        if (same) {
            ++Stats.Fills;
            return;
        }
        if (IsNarrowBlock(left, top, right, bottom)) {
            for (int32_t x = left; x <= right; ++x) {
                for (int32_t y = top; y <= bottom; ++y) {
                    Ask(x, y);
                    ++Stats.Plots;
                }
            }
            return;
        }
        ++Stats.Fills; // the provisional fill
        Block(left, top, mx, my);
        Block(mx, my, right, bottom);
        Block(left, my, mx, bottom);
        Block(mx, top, right, my);
    }

    RenderStats Stats;

private:
    template <class First, class Second>
    bool Edge(int32_t span, uint8_t centre, First first, Second second) {
        bool same = true;
        for (int32_t i = 0; i <= span; i += EdgeStep(Context, span)) {
            same = first(i) == centre && second(i) == centre;
            ++Stats.Polls;
            if (!same) {
                break;
            }
        }
        return same;
    }

    uint8_t Ask(int32_t x, int32_t y) {
        Asked.Add(Context, x, y);
        if (!Seen[size_t(y) * size_t(Colors.Width) + size_t(x)]) {
            Seen[size_t(y) * size_t(Colors.Width) + size_t(x)] = true;
            Distinct.Add(Context, x, y);
        }
        ++Stats.Points;
        return Colors.At(x, y);
    }

    const RenderContext& Context;
    const IndexImage& Colors;
    PointList& Asked;
    PointList& Distinct;
    std::vector<bool> Seen;
};

// Records the sink calls of a rendering, to replay them.
struct CallLog {
    struct Call {
        int16_t Left, Top, Right, Bottom;
        uint8_t What; // 0 plot, 1 fill, 2 poll
        uint8_t Color;
    };
    void PlotPoint(int16_t x, int16_t y, uint16_t c) {
        Calls.push_back({x, y, x, y, 0, static_cast<uint8_t>(c)});
    }
    void FillBlock(int16_t l, int16_t t, int16_t r, int16_t b, uint16_t c) {
        Calls.push_back({l, t, r, b, 1, static_cast<uint8_t>(c)});
    }
    bool PollStop() {
        Calls.push_back({0, 0, 0, 0, 2, 0});
        return false;
    }
    std::vector<Call> Calls;
};

void Replay(const CallLog& log, IndexImageSink& sink) {
    for (const CallLog::Call& c : log.Calls) {
        if (c.What == 0) {
            sink.PlotPoint(c.Left, c.Top, c.Color);
        } else if (c.What == 1) {
            sink.FillBlock(c.Left, c.Top, c.Right, c.Bottom, c.Color);
        } else {
            benchmark::DoNotOptimize(sink.PollStop());
        }
    }
}

// Everything the benchmarks share, worked out once.
struct Setup {
    RenderContext Context = RenderContextFor(BoundaryView, Height);
    PointList Pixels;                     // every pixel, row by row
    int64_t PixelIterations = 0;          // the sum of their counts
    IndexImage PlainImage{Width, Height}; // the plain recursion's image
    RenderStats PlainStats;
    CallLog PlainCalls;
    PointList Asked; // the points the plain recursion asks for
    int64_t AskedIterations = 0;
    PointList Distinct; // the same, each pixel once
    int64_t DistinctIterations = 0;
    std::unique_ptr<PointColorCache> AllColors; // every pixel's colour
    std::string Error;                          // why the figures would mean nothing
};

// The yardstick: every pixel's count, row by row, by the AVX2 lanes in one call: several
// vectors interleaved, a lane refilled as soon as its point is done, no subdivision.
void PlainLoop(const Setup& s, std::vector<int32_t>& counts,
               PointBackend backend = PointBackend::Avx2) {
    CountIterations(backend, s.Context.Point.Formula.FractalType, s.Pixels.Xs.data(),
                    s.Pixels.Ys.data(), s.Pixels.Size(), MaxCountOf(s.Context), counts.data());
}

// Every pixel's count, by Iterate and by the plain loop, which must agree.
void CountEveryPixel(Setup& s) {
    for (int32_t y = 0; y < Height; ++y) {
        for (int32_t x = 0; x < Width; ++x) {
            s.Pixels.Add(s.Context, x, y);
        }
    }
    const std::vector<int32_t> counts = IterateCounts(s.Context, s.Pixels);
    s.PixelIterations = Sum(counts);
    if (!PointBackendAvailable(PointBackend::Avx2)) {
        s.Error = "this processor cannot run the AVX2 lanes";
        return;
    }
    std::vector<int32_t> loop(counts.size());
    PlainLoop(s, loop);
    if (loop != counts) {
        s.Error = "the plain loop's counts differ from Iterate's";
    }
    s.AllColors = std::make_unique<PointColorCache>(Width, Height);
    for (int32_t i = 0; i < s.Pixels.Size(); ++i) {
        s.AllColors->Publish(static_cast<int16_t>(i % Width), static_cast<int16_t>(i / Width),
                             ColorIndex(counts[size_t(i)], s.Context.Point.Formula.MaxIterations));
    }
}

// The plain recursion's image, calls and statistics, and the points it asks for.
void WalkThePlainRecursion(Setup& s) {
    RenderContext context = s.Context;
    IndexImageSink sink(s.PlainImage);
    DrawBlockPlain(context, sink, 0, 0, Width - 1, Height - 1);
    s.PlainStats = sink.Stats;
    RenderContext again = s.Context;
    DrawBlockPlain(again, s.PlainCalls, 0, 0, Width - 1, Height - 1);

    IndexImage colors(Width, Height);
    for (int16_t y = 0; y < Height; ++y) {
        for (int16_t x = 0; x < Width; ++x) {
            colors.Row(y)[x] = static_cast<uint8_t>(s.AllColors->Find(x, y));
        }
    }
    RecursionWalk walk(s.Context, colors, s.Asked, s.Distinct);
    walk.Block(0, 0, Width - 1, Height - 1);
    if (walk.Stats != s.PlainStats) {
        s.Error = "the walk of the recursion asks for other points than the plain recursion";
    }
    s.AskedIterations = Sum(IterateCounts(s.Context, s.Asked));
    s.DistinctIterations = Sum(IterateCounts(s.Context, s.Distinct));
}

Setup& Shared() {
    static Setup setup = [] {
        Setup s;
        CountEveryPixel(s);
        if (s.Error.empty()) {
            WalkThePlainRecursion(s);
        }
        return s;
    }();
    return setup;
}

void SetRate(benchmark::State& state, int64_t iterationsPerRun) {
    state.counters["iterations_per_second"] = benchmark::Counter(
        static_cast<double>(iterationsPerRun * state.iterations()), benchmark::Counter::kIsRate);
}

bool Usable(benchmark::State& state) {
    if (!Shared().Error.empty()) {
        state.SkipWithError(Shared().Error.c_str());
        return false;
    }
    return true;
}

// The plain loop on the AVX2 lanes, or on the renderer's when they are others.
void BM_PlainLoop(benchmark::State& state, PointBackend backend) {
    if (!Usable(state)) {
        return;
    }
    const Setup& s = Shared();
    std::vector<int32_t> counts(s.Pixels.Xs.size());
    for (auto _ : state) {
        PlainLoop(s, counts, backend);
        benchmark::DoNotOptimize(counts.data());
    }
    SetRate(state, s.PixelIterations);
}

// The lane kernel alone in one call on the points the recursion asks for, or on each of them
// once.
void BM_Kernel(benchmark::State& state, bool distinct) {
    if (!Usable(state)) {
        return;
    }
    const Setup& s = Shared();
    const PointList& points = distinct ? s.Distinct : s.Asked;
    std::vector<int32_t> counts(points.Xs.size());
    for (auto _ : state) {
        CountIterations(BestPointBackend(), s.Context.Point.Formula.FractalType, points.Xs.data(),
                        points.Ys.data(), points.Size(), MaxCountOf(s.Context), counts.data());
        benchmark::DoNotOptimize(counts.data());
    }
    SetRate(state, distinct ? s.DistinctIterations : s.AskedIterations);
}

enum class Rendering { DrawBlock, Threads1, NoKernel };

void BM_Rendering(benchmark::State& state, Rendering how) {
    if (!Usable(state)) {
        return;
    }
    const Setup& s = Shared();
    IndexImage image(Width, Height);
    auto render = [&] {
        RenderContext context = s.Context;
        if (how == Rendering::Threads1) {
            return RenderImage(context, image, {});
        }
        if (how == Rendering::NoKernel) {
            context.SharedColors = s.AllColors.get();
        }
        IndexImageSink sink(image);
        DrawBlock(context, sink, 0, 0, Width - 1, Height - 1);
        return sink.Stats;
    };
    if (render() != s.PlainStats || image.Pixels != s.PlainImage.Pixels) {
        state.SkipWithError("the image or statistics differ from the plain recursion's");
        return;
    }
    for (auto _ : state) {
        render();
        benchmark::DoNotOptimize(image.Pixels.data());
    }
    SetRate(state, s.AskedIterations);
}

void BM_Sink(benchmark::State& state) {
    if (!Usable(state)) {
        return;
    }
    IndexImage image(Width, Height);
    for (auto _ : state) {
        IndexImageSink sink(image);
        Replay(Shared().PlainCalls, sink);
        benchmark::DoNotOptimize(image.Pixels.data());
    }
}

void BM_Png(benchmark::State& state) {
    if (!Usable(state)) {
        return;
    }
    Picture picture;
    picture.Settings.View = BoundaryView;
    FillPalette(FractalPalette(picture.Colors), picture.Settings.Palette, 0);
    picture.Indices = Shared().PlainImage;
    std::vector<uint8_t> png;
    for (auto _ : state) {
        if (!EncodePicture(picture, png, 1)) {
            state.SkipWithError("the picture could not be encoded");
            return;
        }
        benchmark::DoNotOptimize(png.data());
    }
}

// The rendering alone of a large picture of the view on threads; every thread count's image
// must be that of one thread.
void BM_Large(benchmark::State& state, int16_t width, int16_t height, int threads) {
    static std::map<int16_t, IndexPixels> oneThread; // by width
    IndexImage image(width, height);
    const RenderContext context = RenderContextFor(BoundaryView, height);
    ParallelRender how;
    how.Threads = threads;
    for (auto _ : state) {
        RenderImage(context, image, how);
        benchmark::DoNotOptimize(image.Pixels.data());
    }
    if (threads == 1) {
        oneThread[width] = image.Pixels;
    } else if (oneThread.count(width) != 0 && image.Pixels != oneThread[width]) {
        state.SkipWithError("the image differs from one thread's");
    }
}

std::string LargeName(int16_t width, int16_t height, int threads) {
    return "Large/" + std::to_string(width) + "x" + std::to_string(height) + "/threads" +
           std::to_string(threads);
}

constexpr int16_t LargeSizes[][2] = {{3840, 2160}, {7680, 4320}};

void PrintOneThread(const RatioReporter& r) {
    const Setup& s = Shared();
    const double loop = r.Time("PlainLoop/every_pixel");
    const double loopRate = double(s.PixelIterations) / loop / 1e6; // G per second (ms)
    auto rate = [&](double ms) { return double(s.AskedIterations) / ms / 1e6; };
    std::printf("\nOne thread, 1920x1080 boundary view (5000 iterations, accuracy 3), the renderer "
                "on the %s lanes:\n",
                PointBackendName(BestPointBackend()));
    std::printf("  plain interleaved AVX2 loop, every pixel: %.1f ms, %.2f G iterations/s\n", loop,
                loopRate);
    std::printf("  the recursion asks for %zu points, %.3f G iterations; %zu pixels, %.3f G once "
                "each\n",
                s.Asked.Xs.size(), double(s.AskedIterations) / 1e9, s.Distinct.Xs.size(),
                double(s.DistinctIterations) / 1e9);
    const double best = r.Time("PlainLoop/every_pixel_best_lanes");
    const double bestRate = double(s.PixelIterations) / best / 1e6;
    if (BestPointBackend() != PointBackend::Avx2) {
        std::printf("  the same loop on the %s lanes: %.1f ms, %.2f G iterations/s\n",
                    PointBackendName(BestPointBackend()), best, bestRate);
    }
    for (const char* name : {"Render/DrawBlock", "Render/RenderImage_threads1"}) {
        const double t = r.Time(name);
        std::printf("  %-28s %7.1f ms, %.2f G/s: %.1f %% of the plain loop's rate (target 80 %%)",
                    name, t, rate(t), 100.0 * rate(t) / loopRate);
        if (BestPointBackend() != PointBackend::Avx2) {
            std::printf(", %.1f %% of the %s loop's", 100.0 * rate(t) / bestRate,
                        PointBackendName(BestPointBackend()));
        }
        std::printf("\n");
    }
    const double render = r.Time("Render/DrawBlock");
    std::printf("  DrawBlock's parts, as shares of its time:\n");
    for (const auto& [label, name] :
         {std::pair{"lanes alone, asked points", "Kernel/asked_points"},
          std::pair{"lanes alone, each pixel once", "Kernel/distinct_points"},
          std::pair{"recursion, no lanes", "Render/no_kernel"},
          std::pair{"  of which the sink", "Sink/replay"}}) {
        const double t = r.Time(name);
        std::printf("    %-30s %7.1f ms  %5.1f %%\n", label, t, 100.0 * t / render);
    }
    const double rest = render - r.Time("Kernel/distinct_points") - r.Time("Render/no_kernel");
    std::printf("    %-30s %7.1f ms  %5.1f %%\n", "rest (batches, lookahead)", rest,
                100.0 * rest / render);
    std::printf("  PNG of the image: %.1f ms\n", r.Time("Png/encode"));
}

void PrintAllCores(const RatioReporter& r) {
    const int all = AllCores();
    std::printf("\nThe rendering alone on all %d cores against one thread:\n", all);
    for (const auto& size : LargeSizes) {
        const double one = r.Time(LargeName(size[0], size[1], 1));
        const double many = r.Time(LargeName(size[0], size[1], all));
        std::printf("  %dx%d: %.1f ms against %.1f ms, %.2fx (%.2f x cores)\n", size[0], size[1],
                    many, one, one / many, one / many / all);
    }
}

void PrintRatios(const RatioReporter& r) {
    PrintOneThread(r);
    PrintAllCores(r);
}

void Register() {
    auto add = [](const std::string& name, auto&&... args) {
        benchmark::RegisterBenchmark(name.c_str(), args...)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    add("PlainLoop/every_pixel", BM_PlainLoop, PointBackend::Avx2);
    if (BestPointBackend() != PointBackend::Avx2) {
        add("PlainLoop/every_pixel_best_lanes", BM_PlainLoop, BestPointBackend());
    }
    add("Kernel/asked_points", BM_Kernel, false);
    add("Kernel/distinct_points", BM_Kernel, true);
    add("Render/DrawBlock", BM_Rendering, Rendering::DrawBlock);
    add("Render/RenderImage_threads1", BM_Rendering, Rendering::Threads1);
    add("Render/no_kernel", BM_Rendering, Rendering::NoKernel);
    add("Sink/replay", BM_Sink);
    add("Png/encode", BM_Png);
    for (const auto& size : LargeSizes) {
        add(LargeName(size[0], size[1], 1), BM_Large, size[0], size[1], 1);
        if (AllCores() > 1) {
            add(LargeName(size[0], size[1], AllCores()), BM_Large, size[0], size[1], AllCores());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Register();
    RatioReporter reporter(PrintRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
