#pragma once

// The blocks of one boundary subdivision handed out to threads. Large blocks are examined one
// at a time and their quadrants handed out again; smaller ones are drawn whole by one thread.
// Blocks are handed out in the sequential order, each knowing its place in it; their subtrees are
// then worked on side by side.

#include "draw_block_fast.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// A block's place in the sequential order: its quadrant digits from the root, two bits each,
// the first in the top bits (0 top left, 1 bottom right, 2 bottom left, 3 top right).
using OrderKey = uint64_t;

struct BlockNode {
    int16_t Left, Top, Right, Bottom;
    OrderKey Key;
    int Depth;

    int64_t Area() const { return int64_t{Right - Left + 1} * int64_t{Bottom - Top + 1}; }
};

// How a whole image is shared out between threads that draw it: blocks up to WholeArea are drawn
// whole, the largest first, so that by the end only small ones are left; and once the blocks left
// are few, those larger than a quarter of a thread's share of them are examined alone again, down
// to blocks of 64 x 64.
struct ImageShares {
    int64_t WholeArea;
    int Threads;
};

class BlockQueue {
public:
    // Blocks up to this area are drawn whole unless told otherwise: small enough for a few
    // hundred blocks per image, so that every thread has work to the end.
    static constexpr int64_t DefaultWholeArea = 64 * 64;

    // The whole client area as the first block, handed out in the sequential order.
    BlockQueue(int16_t width, int16_t height);
    // The same shared out for threads that draw the whole image.
    BlockQueue(int16_t width, int16_t height, ImageShares shares);

    // The next block to work on; false once every block is done or the work is abandoned.
    bool Take(BlockNode& node);
    // Whether the block is examined alone, its quadrants handed out again if it splits.
    bool IsShared(const BlockNode& node) const;
    // The block's subtree is done.
    void Done(const BlockNode& node);
    // The block splits at (mx, my): its quadrants are to be done.
    void Split(const BlockNode& node, int16_t mx, int16_t my);
    // Every Take returns false from now on.
    void Abandon();

    // Waits until every block is done or the time has passed; true when done.
    template <class Duration> bool WaitUntilDone(Duration timeout) {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, timeout, [this] { return Outstanding == 0; });
    }
    // The area of the blocks done, in pixels.
    int64_t DoneArea() const { return Finished.load(std::memory_order_relaxed); }

private:
    // The order of the heap: whether a is handed out after b.
    bool Later(const BlockNode& a, const BlockNode& b) const;

    const int64_t WholeArea;
    const int Threads;             // 0: in the sequential order
    std::atomic<int64_t> OpenArea; // of the blocks pending or being worked on
    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<BlockNode> Pending; // a heap, first handed out at the top; guarded by Mutex
    int64_t Outstanding = 1;        // blocks pending or being worked on; guarded by Mutex
    bool Abandoned = false;         // guarded by Mutex
    std::atomic<int64_t> Finished{0};
};

// One thread's share: takes blocks until none is left. draw(node, whole) draws the block whole
// when whole is true, else examines it, and returns what became of it.
template <class Draw> void WorkOnBlocks(BlockQueue& queue, Draw draw) {
    BlockNode node;
    while (queue.Take(node)) {
        const bool whole = !queue.IsShared(node);
        const BlockOutcome outcome = draw(node, whole);
        if (!whole && outcome.Split) {
            queue.Split(node, outcome.MidX, outcome.MidY);
        } else {
            queue.Done(node);
        }
    }
}
