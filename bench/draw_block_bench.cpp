#include "engine/draw_block.h"
#include "engine/index_image.h"
#include "engine/parallel_render.h"
#include "ratio_reporter.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

// The renderer on 1920 x 1080 against two baselines measured in the same run: every pixel
// through PointColor, and the plain recursion (engine/draw_block_plain.h), one point at a time,
// which the renderer tests hold every faster path to. Before anything is timed, every renderer's
// image and statistics are checked against the plain recursion's.

namespace {

std::atomic<int64_t> Allocations{0};

} // namespace

// Counts every allocation, so that a rendering shows how many it makes. None of these is ever
// inlined: where GCC sees std::malloc's pointer reach operator delete, or operator new's reach
// std::free, it reports a mismatched pair (as a RelWithDebInfo build does), though the pair is
// the one defined here.
[[gnu::noinline]] void* operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int16_t Width = 1920;
constexpr int16_t Height = 1080;

struct BenchView {
    const char* Name;
    FractalParams Params;
};

const BenchView Views[] = {
    {"default_100", {}},
    {"default_1000", {{}, {.MaxIterations = 1000}, {}}},
    {"boundary_5000",
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005},
      {.MaxIterations = 5000},
      {.Accuracy = 3}}},
};

int AllThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

enum class Way { PerPixel, PlainRecursion, DrawBlock, Threads };

RenderStats Render(Way way, const BenchView& v, IndexImage& image, int threads) {
    RenderContext context = RenderContextFor(v.Params, Height);
    IndexImageSink sink(image);
    switch (way) {
    case Way::PerPixel:
        for (int16_t y = 0; y < Height; ++y) {
            uint8_t* row = image.Row(y);
            for (int16_t x = 0; x < Width; ++x) {
                row[x] = static_cast<uint8_t>(PointColor(context.Point, x, y));
            }
        }
        return {};
    case Way::PlainRecursion:
        DrawBlockPlain(context, sink, 0, 0, Width - 1, Height - 1);
        return sink.Stats;
    case Way::DrawBlock:
        DrawBlock(context, sink, 0, 0, Width - 1, Height - 1);
        return sink.Stats;
    case Way::Threads: {
        ParallelRender how;
        how.Threads = threads;
        return RenderImage(context, image, how);
    }
    }
    return {};
}

// What the plain recursion gives for a view, for the checks.
struct Yardstick {
    IndexImage Image;
    RenderStats Stats;
};

std::map<std::string, Yardstick>& Yardsticks() {
    static std::map<std::string, Yardstick> yardsticks;
    return yardsticks;
}

void BM_Render(benchmark::State& state, Way way, const BenchView& v, int threads) {
    IndexImage image(Width, Height);
    if (way != Way::PerPixel && way != Way::PlainRecursion) {
        const RenderStats stats = Render(way, v, image, threads);
        const Yardstick& plain = Yardsticks().at(v.Name);
        if (image.Pixels != plain.Image.Pixels || stats != plain.Stats) {
            state.SkipWithError("the image or statistics differ from the plain recursion's");
            return;
        }
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = Allocations.load(std::memory_order_relaxed);
        Render(way, v, image, threads);
        allocations = Allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(image.Pixels.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["threads"] = threads;
}

std::string NameOf(Way way, const BenchView& v, int threads) {
    switch (way) {
    case Way::PerPixel:
        return std::string("PerPixel/") + v.Name;
    case Way::PlainRecursion:
        return std::string("PlainRecursion/") + v.Name;
    case Way::DrawBlock:
        return std::string("DrawBlock/") + v.Name;
    case Way::Threads:
        return std::string("Threads") + std::to_string(threads) + "/" + v.Name;
    }
    return {};
}

// After the usual table: the ratios of every renderer to the baselines of the same run.
// The ratios of the real times, once every benchmark has run.
void PrintRatios(const RatioReporter& r) {
    const int all = AllThreads();
    std::printf("\nRatios (1920x1080; times are real time per rendering; %d cores):\n", all);
    for (const BenchView& v : Views) {
        const double perPixel = r.Time(NameOf(Way::PerPixel, v, 1));
        const double plain = r.Time(NameOf(Way::PlainRecursion, v, 1));
        const double one = r.Time(NameOf(Way::Threads, v, 1));
        std::printf("  %s: per-pixel %.3f ms, plain recursion %.3f ms\n", v.Name, perPixel, plain);
        for (const auto& [label, name] : {std::pair<const char*, std::string>{
                                              "DrawBlock (1 thread)", NameOf(Way::DrawBlock, v, 1)},
                                          {"threads 1", NameOf(Way::Threads, v, 1)},
                                          {"threads all", NameOf(Way::Threads, v, all)}}) {
            const double t = r.Time(name);
            std::printf("    %-22s %9.3f ms  %6.2fx plain recursion  %7.2fx per-pixel\n", label, t,
                        plain / t, perPixel / t);
        }
        const double allTime = r.Time(NameOf(Way::Threads, v, all));
        std::printf("    all cores: %.2fx one thread (%.2f per core)\n", one / allTime,
                    one / allTime / all);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (const BenchView& v : Views) {
        IndexImage image(Width, Height);
        const RenderStats stats = Render(Way::PlainRecursion, v, image, 1);
        Yardsticks().emplace(v.Name, Yardstick{std::move(image), stats});
    }
    const int all = AllThreads();
    for (const BenchView& v : Views) {
        std::vector<std::pair<Way, int>> ways = {
            {Way::PerPixel, 1}, {Way::PlainRecursion, 1}, {Way::DrawBlock, 1}, {Way::Threads, 1}};
        if (all > 1) {
            ways.push_back({Way::Threads, all});
        }
        for (const auto& [way, threads] : ways) {
            benchmark::RegisterBenchmark(NameOf(way, v, threads).c_str(), BM_Render, way, v,
                                         threads)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    RatioReporter reporter(PrintRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
