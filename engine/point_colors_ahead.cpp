/*
 * Runs block renderers on worker threads whose only product is the colours they publish in one
 * shared cache. The constructor makes the cache, starts the threads on a common block queue and
 * only then points the context at the cache. Teardown runs the other way round: the workers are
 * stopped and joined first, and then the context lets go of the cache.
 */
#include "point_colors_ahead.h"

#include <algorithm>
#include <new>
#include <thread>

namespace {

std::atomic<int> HeldCaches{0};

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
    } catch (const std::bad_alloc&) {
        return; // no memory for the colours: no workers
    }
    // A worker the system refuses leaves its share to those that started.
    if (Workers.StartUpTo(workers, [this](int) { Work(); }) == 0) {
        // With no thread to fill it the cache is dropped; an empty Colors also tells the
        // destructor that HeldCaches was not raised.
        Colors.reset();
        return;
    }
    ++HeldCaches;
    Context.SharedColors = &*Colors;
}

PointColorsAhead::~PointColorsAhead() {
    StopWorkers();
    if (Colors) {
        --HeldCaches;
    }
    Context.SharedColors = nullptr;
}

void PointColorsAhead::StopWorkers() {
    Stop.store(true, std::memory_order_relaxed);
    Queue.Abandon();
    Workers.JoinAll();
}

int PointColorsAhead::WorkersBesideTheCaller() {
    // hardware_concurrency may return 0 when the count is unknown; that is taken as 1 and gives no
    // workers, while 8 gives 7.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency())) - 1;
}

int PointColorsAhead::CachesHeld() {
    return HeldCaches.load();
}

void PointColorsAhead::Work() {
    // A copy for each worker, as a rendering writes StopRequested in its context. Settings was
    // copied before the cache existed, so its pointer is set here.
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
}
