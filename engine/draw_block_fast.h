#pragma once

// The boundary subdivision with its points computed in batches. A block's edge samples are
// computed a chunk ahead of the comparisons that consume them, and a narrow block's points all
// together; the sink then sees exactly the calls of the plain recursion, in the same order, and
// PollStop is called at the same places. Samples computed ahead and never consumed are simply
// dropped: PointColor has no side effects.
//
// A sink that can be asked meanwhile (LooksMeanwhile) is asked while colours are computed, inside
// long points too, and a stop it answers ends the rendering at once: the computation at hand is
// given up, and a small block whose points were still to come is left as it is, its provisional
// fill. Up to the stop the calls are still those of the plain recursion.

#include "block_lookahead.h"
#include "edge_sample_order.h"
#include "point_batch.h"
#include "render_context.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// The first colours of a block, computed with those of its siblings: its centre, then its first
// edge samples.
struct BlockStart {
    static constexpr int32_t Samples = 11;
    int32_t Count = 0; // colours held, the centre included
    uint16_t Colors[1 + Samples];
};

// What became of a block: finished, or to be split at (MidX, MidY) after a provisional fill with
// Centre.
struct BlockOutcome {
    bool Split = false;
    uint16_t Centre = 0;
    int16_t MidX = 0;
    int16_t MidY = 0;
};

template <DrawBlockSink Sink> class BlockRenderer {
public:
    // With a lookahead, the batch must publish to a cache that only renderings fill.
    BlockRenderer(RenderContext& context, Sink& sink, PointBatch& batch,
                  BlockLookahead* lookahead = nullptr)
        : Context(context), Output(sink), Batch(batch), Lookahead(lookahead) {
        if constexpr (LooksMeanwhile<Sink>) {
            Break = {&BlockRenderer::StopMeanwhile, this};
        }
    }
    BlockRenderer(const BlockRenderer&) = delete;
    BlockRenderer& operator=(const BlockRenderer&) = delete;

    using Outcome = BlockOutcome;

    // The whole recursion over the block. The four quadrants of a split block start together:
    // their centres and first samples are computed in one batch before the first is drawn. With
    // a lookahead, a block small enough has the colours of its whole recursion computed first;
    // prepared, that is done already for this block.
    void Draw(int16_t left, int16_t top, int16_t right, int16_t bottom,
              const BlockStart* start = nullptr, bool prepared = false) {
        if (!prepared && Lookahead != nullptr && !Context.StopRequested &&
            BlockLookahead::Covers(Context, int64_t{right - left + 1} * (bottom - top + 1))) {
            Lookahead->Prepare(Context, Batch, *Batch.Cache(), Stop(), left, top, right, bottom);
            prepared = true;
        }
        const Outcome outcome = Examine(left, top, right, bottom, start, prepared);
        if (!outcome.Split) {
            return;
        }
        const int16_t mx = outcome.MidX;
        const int16_t my = outcome.MidY;
        Output.FillBlock(left, top, right, bottom, outcome.Centre);
        const int16_t quadrants[4][4] = {{left, top, mx, my},
                                         {mx, my, right, bottom},
                                         {left, my, mx, bottom},
                                         {mx, top, right, my}};
        BlockStart starts[4] = {};
        if (!Context.StopRequested && !prepared) {
            StartBlocks(quadrants, starts);
        }
        for (int q = 0; q < 4; ++q) {
            Draw(quadrants[q][0], quadrants[q][1], quadrants[q][2], quadrants[q][3], &starts[q],
                 prepared);
        }
    }

    // One block up to its split: the sampling, and then the fill or the point-by-point
    // computation. A split block's provisional fill is left to the caller. start, if given,
    // holds the block's first colours; prepared, the lookahead has put every colour the block
    // asks for in the cache, so that each is looked up there alone, never computed ahead.
    Outcome Examine(int16_t left, int16_t top, int16_t right, int16_t bottom,
                    const BlockStart* start = nullptr, bool prepared = false) {
        if (Context.StopRequested) {
            return {};
        }
        const PointColorSettings& point = Context.Point;
        if (left == right && top == bottom) {
            const int32_t color = Batch.ColorOf(point, left, top, Stop());
            if (color < 0) {
                return {};
            }
            ReportPointColors(Output, 1);
            Output.PlotPoint(left, top, static_cast<uint16_t>(color));
            return {};
        }
        Outcome outcome;
        outcome.MidX = BlockMiddle(left, right);
        outcome.MidY = BlockMiddle(top, bottom);

        const EdgeSampleOrder order(Context, left, top, right, bottom);
        Samples samples(Batch, point, order, Stop(), prepared);
        const int32_t centre = samples.Begin(outcome.MidX, outcome.MidY, start);
        if (centre < 0) {
            return {}; // a stop gave the centre up: nothing of the block can be drawn
        }
        outcome.Centre = static_cast<uint16_t>(centre);
        int32_t next = 0;
        bool same = true;
        for (int32_t p = 0; p < order.HorizontalPairs && !Context.StopRequested; ++p) {
            same = ComparePair(samples, next, centre);
            if (!same) {
                break;
            }
        }
        if (same) {
            next = 2 * order.HorizontalPairs;
            for (int32_t p = 0; p < order.VerticalPairs && !Context.StopRequested; ++p) {
                same = ComparePair(samples, next, centre);
                if (!same) {
                    break;
                }
            }
        }
        ReportPointColors(Output, 1 + samples.Consumed);
        if (same && !Context.StopRequested) {
            Output.FillBlock(left, top, right, bottom, outcome.Centre);
            return outcome;
        }
        if (IsNarrowBlock(left, top, right, bottom)) {
            // Its points could take as long as they like: after a stop they are not begun.
            if (!(LooksMeanwhile<Sink> && Context.StopRequested)) {
                DrawPoints(left, top, right, bottom);
            }
            return outcome;
        }
        outcome.Split = true;
        return outcome;
    }

private:
    // Sample colours a chunk ahead of their use. Most blocks near detail differ from their
    // centre within a few samples, so the first chunk is small; a block that keeps matching gets
    // larger chunks.
    class Samples {
    public:
        Samples(PointBatch& batch, const PointColorSettings& point, const EdgeSampleOrder& order,
                const IterationBreak* stop, bool prepared)
            : Batch(batch), Point(point), Order(order), Stop(stop), Prepared(prepared) {}

        // The centre's colour, with the first chunk of samples; -1 when a stop gave it up.
        int32_t Begin(int16_t mx, int16_t my, const BlockStart* start) {
            if (Prepared) {
                return Batch.ColorOf(Point, mx, my, Stop);
            }
            if (start != nullptr && start->Count > 0) {
                Held = start->Colors + 1;
                End = start->Count - 1;
                return start->Colors[0];
            }
            Batch.Clear();
            Batch.Add(mx, my);
            Fetch(BlockStart::Samples);
            return Batch.Known() > 0 ? Batch.Color(0) : -1;
        }

        // Sample j, or -1 when a stop gave it up; j never goes back, and skips only what the
        // loops skip.
        int32_t At(int32_t j) {
            if (Prepared) {
                int16_t x;
                int16_t y;
                Order.Point(j, x, y);
                const int32_t color = Batch.ColorOf(Point, x, y, Stop);
                Consumed += color >= 0 ? 1 : 0;
                return color;
            }
            if (j >= End) {
                if (GivenUp) {
                    return -1;
                }
                Batch.Clear();
                Fetch(std::min(2 * std::max(End - First, BlockStart::Samples), MaxChunk));
                if (j >= End) {
                    return -1;
                }
            }
            ++Consumed;
            return Held != nullptr ? Held[j - First] : Batch.Color(j - First + Offset);
        }

        int32_t Consumed = 0;

    private:
        void Fetch(int32_t size) {
            Held = nullptr;
            Offset = Batch.Size();
            First = End;
            const int32_t wanted = std::min(First + size, Order.Count());
            for (int32_t j = First; j < wanted; ++j) {
                int16_t x;
                int16_t y;
                Order.Point(j, x, y);
                Batch.Add(x, y);
            }
            Batch.Compute(Point, Stop);
            End = First + std::clamp(Batch.Known() - Offset, 0, wanted - First);
            GivenUp = End < wanted;
        }

        static constexpr int32_t MaxChunk = 64;

        PointBatch& Batch;
        const PointColorSettings& Point;
        const EdgeSampleOrder& Order;
        const IterationBreak* Stop;
        const bool Prepared;
        bool GivenUp = false;
        const uint16_t* Held = nullptr; // the colours of a BlockStart, else those of the batch
        int32_t First = 0;              // samples First..End-1 are at hand
        int32_t End = 0;
        int32_t Offset = 0; // batch index of sample First
    };

    // The centres and first samples of the four quadrants, in one batch. A stop that gives the
    // batch up leaves them without colours.
    void StartBlocks(const int16_t (&quadrants)[4][4], BlockStart (&starts)[4]) {
        Batch.Clear();
        int32_t counts[4];
        for (int q = 0; q < 4; ++q) {
            const int16_t* b = quadrants[q];
            const EdgeSampleOrder order(Context, b[0], b[1], b[2], b[3]);
            Batch.Add(BlockMiddle(b[0], b[2]), BlockMiddle(b[1], b[3]));
            const int32_t n = std::min(order.Count(), BlockStart::Samples);
            for (int32_t j = 0; j < n; ++j) {
                int16_t x;
                int16_t y;
                order.Point(j, x, y);
                Batch.Add(x, y);
            }
            counts[q] = 1 + n;
        }
        Batch.Compute(Context.Point, Stop());
        if (Batch.Known() < Batch.Size()) {
            return;
        }
        int32_t i = 0;
        for (int q = 0; q < 4; ++q) {
            starts[q].Count = counts[q];
            for (int32_t k = 0; k < counts[q]; ++k) {
                starts[q].Colors[k] = Batch.Color(i++);
            }
        }
    }

    // One pair of the sampling loops: the second sample only while the first matches, then the
    // look for a key. A sample that a stop gave up ends the sampling with no look.
    bool ComparePair(Samples& samples, int32_t& next, int32_t centre) {
        const int32_t first = samples.At(next);
        if (first < 0) {
            return false;
        }
        bool same = first == centre;
        if (same) {
            const int32_t second = samples.At(next + 1);
            if (second < 0) {
                return false;
            }
            same = second == centre;
        }
        next += 2;
        if (Output.PollStop()) {
            Context.StopRequested = 1;
        }
        return same;
    }

    // The narrow block's points, column by column, each column from the top. It runs to its end
    // without looking for a key.
    void DrawPoints(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        if (right < left || bottom < top) {
            return;
        }
        const int32_t height = int32_t{bottom} - top + 1;
        const int32_t columnsPerBatch = std::max<int32_t>(1, PointsPerBatch / height);
        for (int32_t x = left; x <= right; x += columnsPerBatch) {
            const int32_t last = std::min<int32_t>(right, x + columnsPerBatch - 1);
            Batch.Clear();
            Batch.AddColumns(static_cast<int16_t>(x), top, static_cast<int16_t>(last), bottom);
            Batch.Compute(Context.Point, Stop());
            if (Batch.Known() < Batch.Size()) {
                return; // a stop gave them up: the rest of the block stays as it is
            }
            const int32_t n = Batch.Size();
            for (int32_t i = 0; i < n; ++i) {
                Output.PlotPoint(Batch.X(i), Batch.Y(i), Batch.Color(i));
            }
            ReportPointColors(Output, n);
        }
    }

    // What every computation looks at: the sink's look meanwhile, for a sink that has one.
    const IterationBreak* Stop() const {
        if constexpr (LooksMeanwhile<Sink>) {
            return &Break;
        } else {
            return nullptr;
        }
    }

    // A stop found meanwhile is raised as one found at a poll.
    static bool StopMeanwhile(void* self) {
        auto* renderer = static_cast<BlockRenderer*>(self);
        if (!renderer->Context.StopRequested && renderer->Output.PollStopMeanwhile()) {
            renderer->Context.StopRequested = 1;
        }
        return renderer->Context.StopRequested != 0;
    }

    static constexpr int32_t PointsPerBatch = 4096;

    RenderContext& Context;
    Sink& Output;
    PointBatch& Batch;
    BlockLookahead* Lookahead;
    IterationBreak Break;
};

// The recursion with batched points on the given back-end. Without colours shared by threads
// working ahead it keeps its own where that pays, so that a pixel asked for again is computed
// once: the corner that quadrants share, the samples of a block then computed point by point;
// near detail, a fifth of the points the recursion asks for.
template <DrawBlockSink Sink>
void DrawBlockWith(PointBackend backend, RenderContext& context, Sink& sink, int16_t left,
                   int16_t top, int16_t right, int16_t bottom) {
    if (context.SharedColors != nullptr || !KeepsColors(context)) {
        PointBatch batch(backend, context.SharedColors);
        BlockRenderer<Sink>(context, sink, batch).Draw(left, top, right, bottom);
        return;
    }
    const std::unique_ptr<PointColorCache> own = ColorCacheUpTo(right, bottom);
    PointBatch batch(backend, own.get(), CacheReads::WholeBatch);
    BlockLookahead lookahead;
    BlockRenderer<Sink>(context, sink, batch, own != nullptr ? &lookahead : nullptr)
        .Draw(left, top, right, bottom);
}
