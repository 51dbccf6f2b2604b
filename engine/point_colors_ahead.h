#pragma once

// Point colours computed on worker threads ahead of a rendering on the calling thread. The
// workers walk the same subdivision as the rendering, spread over the threads like the batch
// renderer's, and publish every colour they compute in a cache that the rendering's context
// points to while this object lives. The rendering itself is untouched: it makes every sink
// call and every poll in its own order, and takes a colour from the cache when a worker has got
// there first, computing it itself otherwise. Workers draw nothing and never touch a window.

#include "block_queue.h"
#include "point_backend.h"
#include "point_color_cache.h"
#include "render_context.h"
#include "worker_threads.h"

#include <atomic>
#include <cstdint>
#include <optional>

class PointColorsAhead {
public:
    // Starts the workers for a rendering of the context over width x height pixels; with no
    // workers (none asked for, or no memory or thread to be had) the rendering computes every
    // colour itself.
    PointColorsAhead(RenderContext& context, int16_t width, int16_t height,
                     int workers = WorkersBesideTheCaller(),
                     PointBackend backend = BestPointBackend());
    // Stops the workers and joins them; the context no longer points to the cache.
    ~PointColorsAhead();
    PointColorsAhead(const PointColorsAhead&) = delete;
    PointColorsAhead& operator=(const PointColorsAhead&) = delete;

    // One worker for every core but the caller's.
    static int WorkersBesideTheCaller();
    // The colour caches of every PointColorsAhead in the process now.
    static int CachesHeld();

    // Stops the workers (within about a millisecond: each ends the piece of a batch it is
    // computing) and joins them; what they published stays in the cache, and the context still
    // points to it. The destructor does this first.
    void StopWorkers();

private:
    void Work();

    RenderContext& Context;
    const RenderContext Settings; // what the workers render: the context as it was given
    const PointBackend Backend;
    std::optional<PointColorCache> Colors;
    BlockQueue Queue;
    std::atomic<bool> Stop{false};
    WorkerThreads Workers; // joined before the colours go
};
