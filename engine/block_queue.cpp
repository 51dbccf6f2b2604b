/*
 * Keeps an image's pending blocks in a heap for worker threads, which answer each block they take
 * with one Done or Split. Outstanding counts blocks pending or in hand, so an empty heap ends the
 * work only at zero: until then a split may bring more. Heap, count and abandoned flag are guarded
 * by the mutex; the two area totals are atomics used without it.
 */
#include "block_queue.h"

#include <algorithm>

namespace {

constexpr int KeyDigits = 31;

// Digits fill from the top: at depth 0 quadrant 3 sets bits 60 and 61, and each level goes two
// bits lower. Quadrant 0 keeps its parent's key.
OrderKey ChildKey(OrderKey parent, int depth, int quadrant) {
    return parent | (OrderKey(quadrant) << (2 * (KeyDigits - depth - 1)));
}

} // namespace

BlockQueue::BlockQueue(int16_t width, int16_t height)
    : BlockQueue(width, height, ImageShares{DefaultWholeArea, 0}) {}

BlockQueue::BlockQueue(int16_t width, int16_t height, ImageShares shares)
    : WholeArea(shares.WholeArea), Threads(shares.Threads),
      OpenArea(int64_t{width} * int64_t{height}) {
    Pending.push_back(
        {0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1), 0, 0});
}

bool BlockQueue::Take(BlockNode& node) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return !Pending.empty() || Outstanding == 0 || Abandoned; });
    if (Pending.empty() || Abandoned) {
        return false;
    }
    std::pop_heap(Pending.begin(), Pending.end(),
                  [this](const BlockNode& a, const BlockNode& b) { return Later(a, b); });
    node = Pending.back();
    Pending.pop_back();
    return true;
}

// The pending blocks are a heap whose top is the first of them in the sequential order, so that
// threads working ahead work where a sequential rendering goes next; or, for threads that draw the
// whole image, the largest of them.
bool BlockQueue::Later(const BlockNode& a, const BlockNode& b) const {
    if (Threads > 0 && a.Area() != b.Area()) {
        return a.Area() < b.Area();
    }
    return a.Key > b.Key;
}

bool BlockQueue::IsShared(const BlockNode& node) const {
    if (node.Depth + 1 >= KeyDigits) {
        return false;
    }
    int64_t whole = WholeArea;
    if (Threads > 0) {
        // With 8 threads and 1048576 pixels open the share is 32768; with 65536 open it is 2048,
        // which the floor raises to 4096.
        const int64_t share = OpenArea.load(std::memory_order_relaxed) / (4 * int64_t{Threads});
        whole = std::min(whole, std::max(share, DefaultWholeArea));
    }
    return node.Area() > whole;
}

void BlockQueue::Done(const BlockNode& node) {
    Finished.fetch_add(node.Area(), std::memory_order_relaxed);
    OpenArea.fetch_sub(node.Area(), std::memory_order_relaxed);
    {
        std::lock_guard lock(Mutex);
        --Outstanding;
    }
    Changed.notify_all();
}

void BlockQueue::Split(const BlockNode& node, int16_t mx, int16_t my) {
    const int d = node.Depth;
    const BlockNode quadrants[4] = {
        {node.Left, node.Top, mx, my, ChildKey(node.Key, d, 0), d + 1},
        {mx, my, node.Right, node.Bottom, ChildKey(node.Key, d, 1), d + 1},
        {node.Left, my, mx, node.Bottom, ChildKey(node.Key, d, 2), d + 1},
        {mx, node.Top, node.Right, my, ChildKey(node.Key, d, 3), d + 1}};
    // Quadrants share the middle row and column: a 9 x 9 block gives four of 5 x 5, so 100 - 81 =
    // 19 pixels are added. Adding them before the push keeps Done from subtracting a quadrant not
    // yet counted.
    int64_t opened = -node.Area();
    for (const BlockNode& quadrant : quadrants) {
        opened += quadrant.Area();
    }
    OpenArea.fetch_add(opened, std::memory_order_relaxed);
    {
        std::lock_guard lock(Mutex);
        for (const BlockNode& quadrant : quadrants) {
            Pending.push_back(quadrant);
            std::push_heap(Pending.begin(), Pending.end(),
                           [this](const BlockNode& a, const BlockNode& b) { return Later(a, b); });
        }
        // Four blocks come and their parent goes in one step, so no waiter sees zero in between.
        Outstanding += 3;
    }
    Changed.notify_all();
}

void BlockQueue::Abandon() {
    {
        std::lock_guard lock(Mutex);
        Abandoned = true;
    }
    Changed.notify_all();
}
