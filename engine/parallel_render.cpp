#include "parallel_render.h"

#include "block_queue.h"
#include "draw_block_fast.h"
#include "worker_threads.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// Subtrees of the recursion are computed on any thread in any order. Two blocks of different
// subtrees meet only on their edges, so every thread writes the inside of its blocks straight
// into the image and keeps their edges aside; the edges are then written block by block in the
// order of the sequential recursion (top left, bottom right, bottom left, top right at every
// level), which leaves every shared row and column as the sequential rendering leaves it.

namespace {

// The largest block one thread draws whole: a larger block batches more points together, and
// some 32 blocks a thread keep every thread busy; towards the end the queue shares the larger
// ones again.
int64_t WholeAreaFor(const IndexImage& image, int threads) {
    const int64_t area = int64_t{image.Width} * int64_t{image.Height};
    return std::clamp<int64_t>(area / (32 * std::max(threads, 1)), BlockQueue::DefaultWholeArea,
                               256 * 256);
}

// A block whose whole subtree is drawn, with its edges as the subtree left them: top row,
// bottom row, left column, right column.
struct FinishedBlock {
    OrderKey Key;
    int16_t Left, Top, Right, Bottom;
    std::vector<uint8_t> Edges;
};

// Draws one block's subtree: inside pixels into the image, edge pixels into the block's record.
class BlockSink {
public:
    BlockSink(IndexImage& image, FinishedBlock& block, RenderStats& stats)
        : Image(image), Block(block), Stats(stats), Width(block.Right - block.Left + 1),
          Height(block.Bottom - block.Top + 1) {
        Block.Edges.assign(2 * size_t(std::max(Width, 0)) + 2 * size_t(std::max(Height, 0)), 0);
    }

    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        ++Stats.Plots;
        const auto c = static_cast<uint8_t>(colorIndex);
        const FinishedBlock& b = Block;
        if (x > b.Left && x < b.Right && y > b.Top && y < b.Bottom) {
            Image.Row(y)[x] = c;
            return;
        }
        if (y == b.Top) {
            Top()[x - b.Left] = c;
        }
        if (y == b.Bottom) {
            Bottom()[x - b.Left] = c;
        }
        if (x == b.Left) {
            LeftSide()[y - b.Top] = c;
        }
        if (x == b.Right) {
            RightSide()[y - b.Top] = c;
        }
    }

    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        ++Stats.Fills;
        if (right < left || bottom < top) {
            return;
        }
        const auto c = static_cast<uint8_t>(colorIndex);
        const FinishedBlock& b = Block;
        const int32_t innerLeft = std::max<int32_t>(left, b.Left + 1);
        const int32_t innerRight = std::min<int32_t>(right, b.Right - 1);
        const int32_t innerTop = std::max<int32_t>(top, b.Top + 1);
        const int32_t innerBottom = std::min<int32_t>(bottom, b.Bottom - 1);
        if (innerLeft <= innerRight) {
            for (int32_t y = innerTop; y <= innerBottom; ++y) {
                std::memset(Image.Row(y) + innerLeft, c, size_t(innerRight - innerLeft + 1));
            }
        }
        const size_t across = size_t(right - left + 1);
        const size_t down = size_t(bottom - top + 1);
        if (top == b.Top) {
            std::memset(Top() + (left - b.Left), c, across);
        }
        if (bottom == b.Bottom) {
            std::memset(Bottom() + (left - b.Left), c, across);
        }
        if (left == b.Left) {
            std::memset(LeftSide() + (top - b.Top), c, down);
        }
        if (right == b.Right) {
            std::memset(RightSide() + (top - b.Top), c, down);
        }
    }

    bool PollStop() {
        ++Stats.Polls;
        return false;
    }
    void CountPointColors(int32_t count) { Stats.Points += count; }

private:
    uint8_t* Top() { return Block.Edges.data(); }
    uint8_t* Bottom() { return Top() + Width; }
    uint8_t* LeftSide() { return Bottom() + Width; }
    uint8_t* RightSide() { return LeftSide() + Height; }

    IndexImage& Image;
    FinishedBlock& Block;
    RenderStats& Stats;
    int32_t Width;
    int32_t Height;
};

void WriteEdges(IndexImage& image, const FinishedBlock& b) {
    const int32_t width = b.Right - b.Left + 1;
    const int32_t height = b.Bottom - b.Top + 1;
    if (width <= 0 || height <= 0) {
        return;
    }
    const uint8_t* top = b.Edges.data();
    const uint8_t* bottom = top + width;
    const uint8_t* left = bottom + width;
    const uint8_t* right = left + height;
    std::memcpy(image.Row(b.Top) + b.Left, top, size_t(width));
    std::memcpy(image.Row(b.Bottom) + b.Left, bottom, size_t(width));
    for (int32_t i = 0; i < height; ++i) {
        image.Row(b.Top + i)[b.Left] = left[i];
        image.Row(b.Top + i)[b.Right] = right[i];
    }
}

class Renderer {
public:
    Renderer(const RenderContext& context, IndexImage& image, const ParallelRender& how)
        : Context(context), Image(image), How(how), WholeArea(WholeAreaFor(image, how.Threads)),
          Queue(image.Width, image.Height, ImageShares{WholeArea, std::max(how.Threads, 1)}),
          TotalArea(int64_t{image.Width} * int64_t{image.Height}) {
        Context.StopRequested = 0;
        Context.SharedColors = nullptr;
    }

    RenderStats Run() {
        const int threads = How.Crew != nullptr ? How.Crew->Size() : std::max(How.Threads, 1);
        std::vector<Worker> workers(static_cast<size_t>(std::max(threads, 1)));
        const auto work = [this, &workers](int i) { Work(workers[size_t(i)]); };
        // Threads of its own start drawing as each starts.
        std::optional<WorkerCrew> own;
        WorkerCrew* crew = How.Crew;
        if (crew != nullptr) {
            crew->Start(work);
        } else {
            crew = &own.emplace(threads, work);
        }
        // The share of a thread the system refuses falls to those that started; with none, this
        // thread draws the image itself.
        if (crew->Size() == 0) {
            Work(workers[0]);
        } else if (How.Progress) {
            while (!Queue.WaitUntilDone(std::chrono::milliseconds(100))) {
                const double done = double(Queue.DoneArea());
                How.Progress(std::min(1.0, done / double(std::max<int64_t>(TotalArea, 1))));
            }
        }
        crew->Wait();

        RenderStats stats;
        std::vector<FinishedBlock*> blocks;
        for (Worker& w : workers) {
            stats += w.Stats;
            for (FinishedBlock& b : w.Blocks) {
                blocks.push_back(&b);
            }
        }
        std::sort(blocks.begin(), blocks.end(),
                  [](const FinishedBlock* a, const FinishedBlock* b) { return a->Key < b->Key; });
        for (const FinishedBlock* b : blocks) {
            WriteEdges(Image, *b);
        }
        if (How.Progress) {
            How.Progress(1.0);
        }
        return stats;
    }

private:
    struct Worker {
        RenderStats Stats;
        std::vector<FinishedBlock> Blocks;
    };

    // A block drawn whole keeps the colours it computes in its thread's own cache, so that a
    // pixel two of its blocks ask for is computed once, and no thread touches another's colours.
    // The large blocks, a few hundred samples in all, are examined without.
    void Work(Worker& worker) {
        RenderContext context = Context;
        PointBatch examining(How.Backend);
        const std::unique_ptr<PointColorCache> colors =
            KeepsColors(context) ? ColorCacheFor(WholeArea) : nullptr;
        PointBatch drawing(How.Backend, colors.get(), CacheReads::WholeBatch);
        BlockLookahead lookahead;
        WorkOnBlocks(Queue, [&](const BlockNode& node, bool whole) {
            FinishedBlock block{node.Key, node.Left, node.Top, node.Right, node.Bottom, {}};
            BlockSink sink(Image, block, worker.Stats);
            BlockOutcome outcome;
            if (!whole) {
                outcome = BlockRenderer<BlockSink>(context, sink, examining)
                              .Examine(node.Left, node.Top, node.Right, node.Bottom);
            } else if (colors != nullptr &&
                       colors->Cover(node.Left, node.Top, node.Right, node.Bottom)) {
                BlockRenderer<BlockSink>(context, sink, drawing, &lookahead)
                    .Draw(node.Left, node.Top, node.Right, node.Bottom);
            } else {
                BlockRenderer<BlockSink>(context, sink, examining)
                    .Draw(node.Left, node.Top, node.Right, node.Bottom);
            }
            if (outcome.Split) {
                // The provisional fill is counted; the quadrants cover it all.
                ++worker.Stats.Fills;
            } else {
                worker.Blocks.push_back(std::move(block));
            }
            return outcome;
        });
    }

    RenderContext Context;
    IndexImage& Image;
    const ParallelRender& How;
    const int64_t WholeArea;
    BlockQueue Queue;
    const int64_t TotalArea;
};

} // namespace

RenderStats RenderImage(const RenderContext& context, IndexImage& image,
                        const ParallelRender& how) {
    // One thread with no progress to report draws the image in one DrawBlock, as the viewer
    // does, without the blocks and edges the threads share.
    if (how.Threads <= 1 && how.Crew == nullptr && !how.Progress) {
        RenderContext own = context;
        own.StopRequested = 0;
        own.SharedColors = nullptr;
        IndexImageSink sink(image);
        DrawBlockWith(how.Backend, own, sink, 0, 0, static_cast<int16_t>(image.Width - 1),
                      static_cast<int16_t>(image.Height - 1));
        return sink.Stats;
    }
    return Renderer(context, image, how).Run();
}
