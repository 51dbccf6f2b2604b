#pragma once

// A whole rendering on several threads, with the image and the statistics of one sequential
// DrawBlock over the client area.

#include "index_image.h"
#include "point_backend.h"
#include "render_context.h"
#include "worker_threads.h"

#include <functional>

struct ParallelRender {
    int Threads = 1;
    PointBackend Backend = BestPointBackend();
    // Called now and then on the calling thread with the share of the image finished, 0 to 1.
    std::function<void(double)> Progress;
    // Threads to draw on, kept by the caller for its next work, in place of Threads started for
    // the rendering alone.
    WorkerCrew* Crew = nullptr;
};

// Renders DrawBlock(0, 0, width - 1, height - 1) of the context into image. No key stops it.
RenderStats RenderImage(const RenderContext& context, IndexImage& image,
                        const ParallelRender& how = {});
