// A rendering onto a window against the same rendering into memory: the cost of the window
// sink (both device contexts, a brush per fill, the key look, presenting while it runs).
//
// The view is a boundary one, so most of the time goes to points and small fills, where the
// sink's share is largest. The ratio of the two real times is printed at the end.

#include "engine/complex_function.h"
#include "engine/draw_block.h"
#include "engine/fractal_palette.h"
#include "engine/window_sink.h"
#include "platform/owl.h"
#include "platform/win_api.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int16_t Width = 1920;
constexpr int16_t Height = 1080;

// The seahorse valley at 5000 iterations, Accuracy 3.
RenderContext BoundaryView() {
    const FractalParams view{
        .MaxIterations = 5000, .LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005, .Accuracy = 3};
    return RenderContextFor(view, Height);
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

void BM_RenderIntoMemory(benchmark::State& state) {
    MemorySink sink;
    for (auto _ : state) {
        RenderContext context = BoundaryView();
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

void BM_RenderOntoWindow(benchmark::State& state) {
    TApplication& app = Application();
    TWindowsObject* window = app.MakeWindow(new TBenchWindow);
    if (window == nullptr) {
        state.SkipWithError("the window was not made");
        return;
    }
    RECT client;
    GetClientRect(window->HWindow, &client);
    if (client.right != Width || client.bottom != Height) {
        state.SkipWithError("the client area is not 1920x1080");
        window->Destroy();
        return;
    }
    std::vector<unsigned char> block(sizeof(LOGPALETTE) +
                                     (FractalPaletteSize - 1) * sizeof(PALETTEENTRY));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(block.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = FractalPaletteSize;
    FillInitialGradient(FractalPalette(logPalette->palPalEntry, FractalPaletteSize));
    const HPALETTE palette = CreatePalette(logPalette);

    const HDC windowDC = GetDC(window->HWindow);
    SelectPalette(windowDC, palette, FALSE);
    RealizePalette(windowDC);
    const HBITMAP bitmap = CreateCompatibleBitmap(windowDC, Width, Height);
    const HDC memoryDC = CreateCompatibleDC(0);
    SelectObject(memoryDC, bitmap);
    SelectPalette(memoryDC, palette, FALSE);
    RealizePalette(memoryDC);

    WindowSink sink(memoryDC, windowDC);
    for (auto _ : state) {
        RenderContext context = BoundaryView();
        DrawBlock(context, sink, 0, 0, Width - 1, Height - 1);
        if (context.StopRequested) {
            state.SkipWithError("a key stopped the rendering");
            break;
        }
    }

    ReleaseDC(window->HWindow, windowDC);
    DeleteDC(memoryDC);
    DeleteObject(bitmap);
    window->Destroy();
    DeleteObject(palette);
}

BENCHMARK(BM_RenderIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RenderOntoWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Prints the usual table, then the window's time over memory's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                Times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto memory = Times.find("BM_RenderIntoMemory");
        const auto window = Times.find("BM_RenderOntoWindow");
        if (memory != Times.end() && window != Times.end() && memory->second > 0) {
            std::printf("window / memory: %.3f\n", window->second / memory->second);
        }
    }

private:
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char** argv) {
    // The window renders offscreen unless a display is asked for.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
