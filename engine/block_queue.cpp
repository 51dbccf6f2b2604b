#include "block_queue.h"

#include <algorithm>

namespace {

constexpr int KeyDigits = 31;

OrderKey ChildKey(OrderKey parent, int depth, int quadrant) {
    return parent | (OrderKey(quadrant) << (2 * (KeyDigits - depth - 1)));
}

// The pending blocks are a heap whose top is the first of them in the sequential order, so that
// the threads work where a sequential rendering would go next.
bool LaterInOrder(const BlockNode& a, const BlockNode& b) {
    return a.Key > b.Key;
}

} // namespace

BlockQueue::BlockQueue(int16_t width, int16_t height, int64_t wholeArea, int lowWater)
    : WholeArea(wholeArea), LowWater(lowWater) {
    Pending.push_back(
        {0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1), 0, 0});
}

bool BlockQueue::Take(BlockNode& node) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return !Pending.empty() || Outstanding == 0 || Abandoned; });
    if (Pending.empty() || Abandoned) {
        return false;
    }
    std::pop_heap(Pending.begin(), Pending.end(), LaterInOrder);
    node = Pending.back();
    Pending.pop_back();
    PendingCount.store(static_cast<int>(Pending.size()), std::memory_order_relaxed);
    return true;
}

bool BlockQueue::IsShared(const BlockNode& node) const {
    if (node.Depth + 1 >= KeyDigits) {
        return false;
    }
    return node.Area() > WholeArea || (node.Area() > DefaultWholeArea &&
                                       PendingCount.load(std::memory_order_relaxed) < LowWater);
}

void BlockQueue::Done(const BlockNode& node) {
    Finished.fetch_add(node.Area(), std::memory_order_relaxed);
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
    {
        std::lock_guard lock(Mutex);
        for (const BlockNode& quadrant : quadrants) {
            Pending.push_back(quadrant);
            std::push_heap(Pending.begin(), Pending.end(), LaterInOrder);
        }
        Outstanding += 3;
        PendingCount.store(static_cast<int>(Pending.size()), std::memory_order_relaxed);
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
