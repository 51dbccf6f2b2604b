// Calculate's rendering onto a window through the window sink (both device contexts, a brush
// per fill, the key look, presenting while it runs): on the program's thread alone, and with
// workers on every other core computing colours ahead; and the same rendering into memory, for
// the sink's own cost.
//
// Before anything is timed, the window renderings are checked call for call against the plain
// recursion: every PlotPoint, FillBlock and PollStop, in order. The ratios of the real times are
// printed at the end.

#include "engine/complex_function.h"
#include "engine/draw_block.h"
#include "engine/fractal_palette.h"
#include "engine/point_colors_ahead.h"
#include "platform/owl.h"
#include "platform/win_api.h"
#include "ratio_reporter.h"
#include "ui/window_sink.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int16_t Width = 1920;
constexpr int16_t Height = 1080;

struct BenchView {
    const char* Name;
    FractalParams Params;
};

// The seahorse valley, where most of the time goes to points and small fills (the sink's share
// is largest), and "mandelfn" with "sin", whose points are costly.
const BenchView Views[] = {
    {"boundary_5000",
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005},
      {.MaxIterations = 5000},
      {.Accuracy = 3}}},
    {"mandelfn_sin_2000",
     {{.LeftX = -4.0, .TopY = 3.0, .YExtent = 6.0},
      {.MaxIterations = 2000, .FunctionIndex = 0, .FractalType = 2},
      {.Accuracy = 3}}},
};

RenderContext ContextFor(const BenchView& v) {
    return RenderContextFor(v.Params, Height);
}

int AllCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The plainest sink: an index per pixel, and no key ever waits.
class MemorySink {
public:
    MemorySink() : Pixels(static_cast<std::size_t>(Width) * Height) {}
    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        Pixels[static_cast<std::size_t>(y) * Width + x] = colorIndex;
    }
    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        for (int y = top; y <= bottom; ++y) {
            uint16_t* row = &Pixels[static_cast<std::size_t>(y) * Width];
            std::fill(row + left, row + right + 1, colorIndex);
        }
    }
    bool PollStop() { return false; }
    std::vector<uint16_t> Pixels;
};

// Every call a sink is given, in order, packed one to a number; forwarded to a window sink.
template <class Sink> class CallLog {
public:
    explicit CallLog(Sink* target = nullptr) : Target(target) {}
    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        Log(0, x, y, x, y, colorIndex);
        if (Target != nullptr) {
            Target->PlotPoint(x, y, colorIndex);
        }
    }
    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        Log(1, left, top, right, bottom, colorIndex);
        if (Target != nullptr) {
            Target->FillBlock(left, top, right, bottom, colorIndex);
        }
    }
    bool PollStop() {
        Log(2, 0, 0, 0, 0, 0);
        return Target != nullptr && Target->PollStop();
    }
    std::vector<uint64_t> Calls;

private:
    void Log(uint64_t kind, int16_t a, int16_t b, int16_t c, int16_t d, uint16_t color) {
        Calls.push_back(kind << 62 | uint64_t(uint16_t(a)) << 46 | uint64_t(uint16_t(b)) << 30 |
                        uint64_t(uint16_t(c)) << 14 | uint64_t(color));
        Calls.push_back(uint64_t(uint16_t(d)));
    }
    Sink* Target;
};

// The plain recursion's calls of every view, for the checks.
const std::vector<uint64_t>& PlainCalls(const BenchView& v) {
    static std::map<std::string, std::vector<uint64_t>> calls;
    auto found = calls.find(v.Name);
    if (found == calls.end()) {
        RenderContext context = ContextFor(v);
        CallLog<MemorySink> log;
        DrawBlockPlain(context, log, 0, 0, Width - 1, Height - 1);
        found = calls.emplace(v.Name, std::move(log.Calls)).first;
    }
    return found->second;
}

void BM_RenderIntoMemory(benchmark::State& state, const BenchView& v) {
    MemorySink sink;
    for (auto _ : state) {
        RenderContext context = ContextFor(v);
        DrawBlock(context, sink, 0, 0, Width - 1, Height - 1);
        benchmark::DoNotOptimize(sink.Pixels.data());
    }
}

// A top-level window of the rendering's client size, shown as a program's window is.
class TBenchWindow : public TWindow {
public:
    TBenchWindow() : TWindow(nullptr, "window render bench") {
        Attr.W = Width;
        Attr.H = Height;
    }
};

TApplication& Application() {
    static char name[] = "window_render_bench";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    static TApplication app("window_render_bench", argc, argv);
    return app;
}

// A window with its stored image, as Calculate draws into them.
class WindowTarget {
public:
    WindowTarget() {
        TApplication& app = Application();
        Window = app.MakeWindow(new TBenchWindow);
        if (Window == nullptr) {
            return;
        }
        std::vector<unsigned char> block(sizeof(LOGPALETTE) +
                                         (FractalPaletteSize - 1) * sizeof(PALETTEENTRY));
        auto* logPalette = reinterpret_cast<LOGPALETTE*>(block.data());
        logPalette->palVersion = 0x300;
        logPalette->palNumEntries = FractalPaletteSize;
        FillInitialGradient(FractalPalette(logPalette->palPalEntry, FractalPaletteSize));
        Palette = CreatePalette(logPalette);
        WindowDC = GetDC(Window->HWindow);
        SelectPalette(WindowDC, Palette, FALSE);
        RealizePalette(WindowDC);
        Bitmap = CreateCompatibleBitmap(WindowDC, Width, Height);
        MemoryDC = CreateCompatibleDC(0);
        SelectObject(MemoryDC, Bitmap);
        SelectPalette(MemoryDC, Palette, FALSE);
        RealizePalette(MemoryDC);
    }
    ~WindowTarget() {
        if (Window == nullptr) {
            return;
        }
        ReleaseDC(Window->HWindow, WindowDC);
        DeleteDC(MemoryDC);
        DeleteObject(Bitmap);
        Window->Destroy();
        DeleteObject(Palette);
    }

    // Empty when the window is as a child's client area would be.
    const char* Problem() const {
        if (Window == nullptr) {
            return "the window was not made";
        }
        RECT client;
        GetClientRect(Window->HWindow, &client);
        return client.right == Width && client.bottom == Height
                   ? nullptr
                   : "the client area is not 1920x1080";
    }

    // Calculate's rendering, with this many workers computing ahead.
    template <class Sink> void Render(const BenchView& v, Sink& sink, int workers) {
        RenderContext context = ContextFor(v);
        PointColorsAhead ahead(context, Width, Height, workers);
        DrawBlock(context, sink, 0, 0, Width - 1, Height - 1);
        Stopped = context.StopRequested != 0;
    }

    TWindowsObject* Window = nullptr;
    HPALETTE Palette = 0;
    HDC WindowDC = 0;
    HBITMAP Bitmap = 0;
    HDC MemoryDC = 0;
    bool Stopped = false;
};

void BM_RenderOntoWindow(benchmark::State& state, const BenchView& v, int workers) {
    WindowTarget target;
    if (const char* problem = target.Problem()) {
        state.SkipWithError(problem);
        return;
    }
    WindowSink sink(target.MemoryDC, target.WindowDC);
    CallLog<WindowSink> log(&sink);
    target.Render(v, log, workers);
    if (log.Calls != PlainCalls(v)) {
        state.SkipWithError("the calls differ from the plain recursion's");
        return;
    }
    for (auto _ : state) {
        target.Render(v, sink, workers);
        if (target.Stopped) {
            state.SkipWithError("a key stopped the rendering");
            break;
        }
    }
    state.counters["threads"] = 1 + workers;
}

std::string MemoryName(const BenchView& v) {
    return std::string("IntoMemory/") + v.Name;
}
std::string WindowName(const BenchView& v, int threads) {
    return std::string("OntoWindow/") + v.Name + "/threads:" + std::to_string(threads);
}

// Prints the usual table, then the window's time over memory's and all cores over one.
// The ratios of the real times, once every benchmark has run.
void PrintRatios(const RatioReporter& r) {
    const int all = AllCores();
    std::printf("\nRatios (1920x1080 onto an offscreen window; %d cores):\n", all);
    for (const BenchView& v : Views) {
        const double memory = r.Time(MemoryName(v));
        const double one = r.Time(WindowName(v, 1));
        const double every = r.Time(WindowName(v, all));
        std::printf("  %s: window / memory %.3f; all cores %.2fx one thread (%.2f x cores)\n",
                    v.Name, one / memory, one / every, one / every / all);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The window renders offscreen unless a display is asked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const int all = AllCores();
    for (const BenchView& v : Views) {
        benchmark::RegisterBenchmark(MemoryName(v).c_str(), BM_RenderIntoMemory, v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (int threads : {1, all}) {
            benchmark::RegisterBenchmark(WindowName(v, threads).c_str(), BM_RenderOntoWindow, v,
                                         threads - 1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
            if (all == 1) {
                break;
            }
        }
    }
    RatioReporter reporter(PrintRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
