#include "point_colors_ahead.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace {

std::atomic<int> RunningWorkers{0};
std::atomic<int64_t> StartedWorkers{0};

// The workers' sink: their drawing goes nowhere, and their polls see the stop, as do their
// computations, inside long points too.
class DiscardingSink {
public:
    explicit DiscardingSink(const std::atomic<bool>& stop) : Stop(stop) {}
    void PlotPoint(int16_t, int16_t, uint16_t) {}
    void FillBlock(int16_t, int16_t, int16_t, int16_t, uint16_t) {}
    bool PollStop() { return Stop.load(std::memory_order_relaxed); }
    bool PollStopMeanwhile() { return PollStop(); }

private:
    const std::atomic<bool>& Stop;
};

} // namespace

PointColorsAhead::PointColorsAhead(RenderContext& context, int16_t width, int16_t height,
                                   int workers, PointBackend backend)
    : Context(context), Settings(context), Backend(backend), Queue(width, height) {
    if (workers <= 0 || width <= 0 || height <= 0) {
        return;
    }
    try {
        Colors.emplace(width, height);
        Workers.reserve(static_cast<size_t>(workers));
        for (int i = 0; i < workers; ++i) {
            Workers.emplace_back([this] { Work(); });
        }
    } catch (const std::bad_alloc&) {
        // No memory for the colours: no workers. No memory or no more threads for a worker:
        // those that started go on alone.
    } catch (const std::system_error&) {
        // No more threads: those that started go on alone.
    }
    if (Colors) {
        Context.SharedColors = &*Colors;
    }
}

PointColorsAhead::~PointColorsAhead() {
    Stop.store(true, std::memory_order_relaxed);
    Queue.Abandon();
    for (std::thread& worker : Workers) {
        worker.join();
    }
    Context.SharedColors = nullptr;
}

int PointColorsAhead::WorkersBesideTheCaller() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency())) - 1;
}

int PointColorsAhead::LiveWorkers() {
    return RunningWorkers.load();
}

int64_t PointColorsAhead::WorkersStarted() {
    return StartedWorkers.load();
}

void PointColorsAhead::Work() {
    ++RunningWorkers;
    ++StartedWorkers;
    RenderContext context = Settings;
    context.StopRequested = 0;
    context.SharedColors = &*Colors;
    PointBatch batch(Backend, &*Colors);
    DiscardingSink sink(Stop);
    BlockRenderer<DiscardingSink> renderer(context, sink, batch);
    WorkOnBlocks(Queue, [&](const BlockNode& node, bool whole) {
        if (whole) {
            renderer.Draw(node.Left, node.Top, node.Right, node.Bottom);
            return BlockOutcome{};
        }
        return renderer.Examine(node.Left, node.Top, node.Right, node.Bottom);
    });
    --RunningWorkers;
}
