#include "block_lookahead.h"

#include <algorithm>

namespace {

// The samples asked for with a block's centre: near detail, most blocks differ from their
// centre within a few; a block that matches them all is likely uniform, and gets all the rest.
constexpr int32_t FirstSamples = 8;

constexpr int64_t LargestArea = 256 * 256;

// A batch is computed once it holds this many points: enough to keep every lane busy, few
// enough that a thread's buffers stay small.
constexpr int32_t LargestBatch = 4096;
// Iterations a looked-ahead block may take, all its points at the limit: some tens of
// milliseconds.
constexpr int64_t IterationBudget = int64_t{1} << 28;
// Below this limit a point in lanes is soon done, and so is every batch however few its points:
// the bookkeeping of kept colours and of the lookahead costs more than it saves.
constexpr int64_t SmallestLimit = 1000;

int64_t LimitOf(const RenderContext& context) {
    return std::max<int64_t>(CountLimit(context.Point.Formula.MaxIterations), 1);
}

bool InLanes(const RenderContext& context) {
    return context.Point.Deep == nullptr && RunsInLanes(context.Point.Formula.FractalType);
}

} // namespace

bool KeepsColors(const RenderContext& context) {
    return !InLanes(context) || LimitOf(context) >= SmallestLimit;
}

bool BlockLookahead::Covers(const RenderContext& context, int64_t area) {
    return InLanes(context) && KeepsColors(context) && area <= LargestArea &&
           area * LimitOf(context) <= IterationBudget;
}

void BlockLookahead::Prepare(const RenderContext& context, PointBatch& batch,
                             const PointColorCache& cache, const IterationBreak* stop, int16_t left,
                             int16_t top, int16_t right, int16_t bottom) {
    if (!cache.Holds(left, top) || !cache.Holds(right, bottom)) {
        return;
    }
    Context = &context;
    Batch = &batch;
    Cache = &cache;
    Stop = stop;
    GivenUp = false;
    BatchNumber = 1;
    Level.clear();
    Batch->Clear();
    Left = left;
    Top = top;
    Width = right - left + 1;
    const size_t area = size_t(Width) * size_t(bottom - top + 1);
    if (Asked.size() < area) {
        Asked.resize(area);
    }
    std::fill_n(Asked.begin(), area, 0);
    Start(left, top, right, bottom, Level);
    for (;;) {
        // The first samples of the level, and the points of the last level's narrow blocks.
        if (!Compute() || Level.empty()) {
            return;
        }
        SampleLevel();
        NextLevel.clear();
        for (const Pending& block : Level) {
            if (block.State == Pending::Differs) {
                Resolve(block);
            }
        }
        Level.swap(NextLevel);
    }
}

// With the first samples of the level computed: the rest of the samples of every block that
// still matches its centre, until each block is known to differ or to be uniform.
void BlockLookahead::SampleLevel() {
    for (Pending& block : Level) {
        Compare(block);
    }
    bool sampling = false;
    for (Pending& block : Level) {
        if (block.State == Pending::Sampling) {
            AddSamples(block, block.Order.Count() - block.Asked);
            sampling = true;
        }
    }
    if (sampling) {
        Compute();
        for (Pending& block : Level) {
            Compare(block);
        }
    }
}

// The block's centre and first samples into the batch; a block of one pixel is that pixel.
void BlockLookahead::Start(int16_t left, int16_t top, int16_t right, int16_t bottom,
                           std::vector<Pending>& level) {
    if (left == right && top == bottom) {
        Ask(left, top);
        return;
    }
    Pending block{EdgeSampleOrder(*Context, left, top, right, bottom),
                  BlockMiddle(left, right),
                  BlockMiddle(top, bottom),
                  0,
                  0,
                  Pending::Sampling};
    Ask(block.MidX, block.MidY);
    AddSamples(block, FirstSamples);
    level.push_back(block);
}

void BlockLookahead::AddSamples(Pending& block, int32_t count) {
    const int32_t end = std::min(block.Asked + count, block.Order.Count());
    for (; block.Asked < end; ++block.Asked) {
        int16_t x;
        int16_t y;
        block.Order.Point(block.Asked, x, y);
        Ask(x, y);
    }
}

// Compares the samples at hand with the centre, as the recursion will.
void BlockLookahead::Compare(Pending& block) const {
    if (block.State != Pending::Sampling) {
        return;
    }
    const int32_t centre = Cache->Find(block.MidX, block.MidY);
    for (; block.Compared < block.Asked; ++block.Compared) {
        int16_t x;
        int16_t y;
        block.Order.Point(block.Compared, x, y);
        const int32_t color = Cache->Find(x, y);
        if (centre < 0 || color < 0) {
            block.State = Pending::Done; // not in the cache after all: leave it to the recursion
            return;
        }
        if (color != centre) {
            block.State = Pending::Differs;
            return;
        }
    }
    if (block.Compared == block.Order.Count()) {
        block.State = Pending::Done; // uniform: filled in one stroke
    }
}

// A block that differs from its centre: every point of a narrow one, else its quadrants' starts.
void BlockLookahead::Resolve(const Pending& block) {
    const EdgeSampleOrder& b = block.Order;
    if (IsNarrowBlock(b.Left, b.Top, b.Right, b.Bottom)) {
        for (int32_t x = b.Left; x <= b.Right; ++x) {
            for (int32_t y = b.Top; y <= b.Bottom; ++y) {
                Ask(static_cast<int16_t>(x), static_cast<int16_t>(y));
            }
        }
        return;
    }
    const int16_t mx = block.MidX;
    const int16_t my = block.MidY;
    Start(b.Left, b.Top, mx, my, NextLevel);
    Start(mx, my, b.Right, b.Bottom, NextLevel);
    Start(b.Left, my, mx, b.Bottom, NextLevel);
    Start(mx, b.Top, b.Right, my, NextLevel);
}

// The pixel into the batch, unless its colour is known or it is in the batch already.
void BlockLookahead::Ask(int16_t x, int16_t y) {
    if (GivenUp) {
        return;
    }
    uint32_t& stamp = Asked[size_t(y - Top) * size_t(Width) + size_t(x - Left)];
    if (stamp == BatchNumber || Cache->Find(x, y) >= 0) {
        return;
    }
    stamp = BatchNumber;
    Batch->Add(x, y);
    if (Batch->Size() >= LargestBatch) {
        Compute();
    }
}

// False once a stop has given a batch up.
bool BlockLookahead::Compute() {
    if (!GivenUp) {
        Batch->Compute(Context->Point, Stop);
        GivenUp = Batch->Known() < Batch->Size();
    }
    Batch->Clear();
    ++BatchNumber;
    return !GivenUp;
}
