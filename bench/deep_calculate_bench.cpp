// The viewer's Calculate of a deep view against the batch renderer's rendering of the same view
// on every core, at the same size and limit: the program started as its entry point starts it
// (offscreen), its first child sized to the image and given the view, and "Calculate" chosen
// through the menu's routing; against the deep counts made once and RenderImage on all threads,
// as vortilux-render renders, and against the vortilux-render command itself, run as a process
// that renders the view and writes nothing. Before anything is timed, the child's stored image
// is checked pixel for pixel against the renderer's. The ratios of the real times are printed at
// the end.

#include "engine/deep_plane_view.h"
#include "engine/parallel_render.h"
#include "platform/owl.h"
#include "platform/test_seams.h"
#include "platform/win_api.h"
#include "ratio_reporter.h"
#include "resources/resource.h"
#include "ui/my_app.h"
#include "ui/my_mdi_child.h"
#include "ui/my_mdi_frame.h"
#include "ui/window_sink.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

struct BenchView {
    const char* Name;
    const char* Left;
    const char* Top;
    const char* Extent;
    int32_t Limit;
};

// The branch point of three arms in the 1/3 limb at 1e-30, whose pixels count briefly (the
// fixed costs show), and the seahorse spiral at 1e-20, whose pixels count long.
const BenchView Views[] = {
    {"branch_1e-30_5000", "-0.101096363845622161025785445739289787686027665",
     "0.956286510809141500771096057730477991365388892", "1e-30", 5000},
    {"spiral_1e-20_50000", "-0.7436438870371587047588581727814406666667",
     "0.131825904205311970498132056385139", "1e-20", 50000},
};

FractalParams ParamsOf(const BenchView& v) {
    FractalParams params;
    const ParsedPlaneView parsed = PlaneViewFromText(v.Left, v.Top, v.Extent);
    if (!parsed.View || !parsed.View->Deep) {
        std::fprintf(stderr, "bench view %s is not deep: %s\n", v.Name, parsed.Error.c_str());
        std::exit(1);
    }
    static_cast<PlaneView&>(params) = *parsed.View;
    params.MaxIterations = v.Limit;
    return params;
}

int AllCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// What vortilux-render does: the deep counts made once, then every core.
IndexImage RenderAsTheRenderer(const FractalParams& params) {
    IndexImage image(Width, Height);
    const std::unique_ptr<DeepPointColors> deep =
        DeepColorsFor(params, Width, Height, [] { return false; });
    ParallelRender how;
    how.Threads = AllCores();
    RenderImage(RenderContextFor(params, Height, deep.get()), image, how);
    return image;
}

// The vortilux-render command for the view at the image's size, on every core, its outputs none.
std::vector<std::string> RenderCommand(const BenchView& v) {
    return {VORTILUX_RENDER_PATH,
            "--size",
            std::to_string(Width) + "x" + std::to_string(Height),
            "--left",
            v.Left,
            "--top",
            v.Top,
            "--extent",
            v.Extent,
            "--iterations",
            std::to_string(v.Limit),
            "--no-progress"};
}

bool RunCommand(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program, started once, short of its message loop.
class Viewer {
public:
    Viewer() : App("Vortilux", Argc, Argv) {
        App.InitInstance();
        Frame = static_cast<TMyMDIFrame*>(App.MainWindow);
        TestSeams::ProcessPendingMessages();
        for (TWindowsObject* object : Frame->Children()) {
            if (auto* child = dynamic_cast<TMyMDIChild*>(object)) {
                Child = child;
            }
        }
        if (Child == nullptr) {
            std::fprintf(stderr, "the viewer made no child\n");
            std::exit(1);
        }
        SizeClient();
    }

    void Calculate(const FractalParams& params) {
        Child->View() = params;
        Child->MaxIterations = params.MaxIterations;
        TestSeams::RouteMenuCommand(Frame, CM_CALCULATE);
        TestSeams::ProcessPendingMessages();
    }

    bool Shows(const IndexImage& image) const {
        if (!Child->ImageComplete || Child->ImageWidth != Width || Child->ImageHeight != Height) {
            return false;
        }
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                if (TestSeams::BitmapDeviceValue(Child->ImageBitmap, x, y) !=
                    PALETTEINDEX(image.Pixels[size_t(y) * Width + size_t(x)])) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    // The frame and the child grown until the child's client area is the image's size.
    void SizeClient() {
        MoveWindow(Frame->HWindow, 0, 0, Width + 200, Height + 200, TRUE);
        TestSeams::ProcessPendingMessages();
        for (int attempt = 0; attempt < 4; ++attempt) {
            RECT outer;
            RECT client;
            GetWindowRect(Child->HWindow, &outer);
            GetClientRect(Child->HWindow, &client);
            if (client.right == Width && client.bottom == Height) {
                return;
            }
            MoveWindow(Child->HWindow, 0, 0, (outer.right - outer.left) + Width - client.right,
                       (outer.bottom - outer.top) + Height - client.bottom, TRUE);
            TestSeams::ProcessPendingMessages();
        }
        std::fprintf(stderr, "the child's client area is not %dx%d\n", Width, Height);
        std::exit(1);
    }

    static inline int Argc = 1;
    static inline char Name[] = "bench_deep_calculate";
    static inline char* Argv[] = {Name, nullptr};
    TMyApp App;
    TMyMDIFrame* Frame = nullptr;
    TMyMDIChild* Child = nullptr;
};

// Made at its first use and ended before main returns: at exit Qt's own statics may be gone
// before a static viewer's windows would be destroyed.
std::unique_ptr<Viewer>& ViewerSlot() {
    static std::unique_ptr<Viewer> viewer;
    return viewer;
}

Viewer& TheViewer() {
    std::unique_ptr<Viewer>& viewer = ViewerSlot();
    if (!viewer) {
        viewer = std::make_unique<Viewer>();
    }
    return *viewer;
}

void BM_ViewerCalculate(benchmark::State& state, const BenchView* v) {
    const FractalParams params = ParamsOf(*v);
    for (auto _ : state) {
        TheViewer().Calculate(params);
    }
}

void BM_RendererAllCores(benchmark::State& state, const BenchView* v) {
    const FractalParams params = ParamsOf(*v);
    for (auto _ : state) {
        IndexImage image = RenderAsTheRenderer(params);
        benchmark::DoNotOptimize(image.Pixels.data());
    }
}

void BM_RenderCommand(benchmark::State& state, const BenchView* v) {
    const std::vector<std::string> command = RenderCommand(*v);
    for (auto _ : state) {
        if (!RunCommand(command)) {
            state.SkipWithError("vortilux-render failed");
            return;
        }
    }
}

// The deep counts alone, made before any pixel on the one thread: the part of both that no other
// core can share.
void BM_DeepCountsMade(benchmark::State& state, const BenchView* v) {
    const FractalParams params = ParamsOf(*v);
    for (auto _ : state) {
        const std::unique_ptr<DeepPointColors> deep =
            DeepColorsFor(params, Width, Height, [] { return false; });
        benchmark::DoNotOptimize(deep.get());
    }
}

// One look for a key as the viewer's stop callback makes it, at every update of the reference
// orbit and now and then in long pixels.
void BM_KeyLook(benchmark::State& state) {
    TheViewer();
    WindowSink sink(0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sink.PollStop());
    }
}
BENCHMARK(BM_KeyLook);

// Calculate of a shallow view of one colour, one fill: what the viewer spends around any
// rendering (the stored image, the stop dialog, the workers started and joined, the presenting
// and the repaint).
void BM_ViewerCalculateOneFill(benchmark::State& state) {
    FractalParams params;
    params.LeftX = -0.3;
    params.TopY = 0.1;
    params.YExtent = 0.2;
    params.MaxIterations = 50;
    for (auto _ : state) {
        TheViewer().Calculate(params);
    }
}
BENCHMARK(BM_ViewerCalculateOneFill)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    for (const BenchView& v : Views) {
        const FractalParams params = ParamsOf(v);
        TheViewer().Calculate(params);
        if (!TheViewer().Shows(RenderAsTheRenderer(params))) {
            std::fprintf(stderr, "%s: the viewer's image is not the renderer's\n", v.Name);
            return 1;
        }
        benchmark::RegisterBenchmark((std::string("ViewerCalculate/") + v.Name).c_str(),
                                     BM_ViewerCalculate, &v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("RendererAllCores/") + v.Name).c_str(),
                                     BM_RendererAllCores, &v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("RenderCommand/") + v.Name).c_str(),
                                     BM_RenderCommand, &v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("DeepCountsMade/") + v.Name).c_str(),
                                     BM_DeepCountsMade, &v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter([](const RatioReporter& r) {
        std::printf("\nviewer's Calculate / vortilux-render's rendering in this process, and / "
                    "the vortilux-render command, %d cores, %dx%d:\n",
                    AllCores(), Width, Height);
        for (const BenchView& v : Views) {
            const std::string name = v.Name;
            const double viewer = r.Time("ViewerCalculate/" + name);
            const double renderer = r.Time("RendererAllCores/" + name);
            const double command = r.Time("RenderCommand/" + name);
            std::printf("  %-20s %8.1f ms / %8.1f ms = %.2f (deep counts made: %.1f ms); the "
                        "command, %.1f ms: %.2f\n",
                        v.Name, viewer, renderer, viewer / renderer,
                        r.Time("DeepCountsMade/" + name), command, viewer / command);
        }
        std::printf("  a Calculate of one fill: %.1f ms\n", r.Time("BM_ViewerCalculateOneFill"));
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ViewerSlot().reset();
    return 0;
}
