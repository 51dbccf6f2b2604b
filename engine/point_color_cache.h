#pragma once

// The colours of a rendering's pixels as far as they are known, shared between the threads
// that compute them and the recursion that reads them. A colour is PointColor of its pixel, a
// pure function of the pixel and the view, so whoever computes it first publishes the very
// value any other thread would compute; a pixel is written at most with that one value.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <sys/mman.h>

class PointColorCache {
public:
    PointColorCache(int16_t width, int16_t height)
        : Width(width), Height(height), Colors(Allocate(width, height)) {}

    // The colour of client pixel (x, y), or -1 while no thread has published it.
    int32_t Find(int16_t x, int16_t y) const {
        if (!Holds(x, y)) {
            return -1;
        }
        return int32_t{std::atomic_ref(Slot(x, y)).load(std::memory_order_relaxed)} - 1;
    }

    // colorIndex is PointColor of (x, y), 0 to 128.
    void Publish(int16_t x, int16_t y, uint16_t colorIndex) {
        if (Holds(x, y)) {
            std::atomic_ref(Slot(x, y))
                .store(static_cast<uint8_t>(colorIndex + 1), std::memory_order_relaxed);
        }
    }

    bool Holds(int16_t x, int16_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }

private:
    // Memory zeroed by the system page by page as it is first touched: the threads that render
    // fill it as they go, rather than one thread before they start. In pages of 2 MiB where the
    // system has them, so that the threads are not held up by a fault every 4 KiB.
    struct Unmap {
        size_t Size = 0;
        void operator()(uint8_t* p) const { munmap(p, Size); }
    };
    using Memory = std::unique_ptr<uint8_t[], Unmap>;

    static Memory Allocate(int16_t width, int16_t height) {
        const size_t size =
            std::max<size_t>(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), 1);
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            throw std::bad_alloc();
        }
        madvise(p, size, MADV_HUGEPAGE);
        return Memory(static_cast<uint8_t*>(p), Unmap{size});
    }

    uint8_t& Slot(int16_t x, int16_t y) const {
        return Colors[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }

    int16_t Width;
    int16_t Height;
    // 0 for a colour not known yet, else the colour + 1. Only ever accessed through atomic_ref
    // once threads share it.
    Memory Colors;
};

// A cache of the pixels from (0, 0) to (right, bottom), or null when there is no memory for one.
inline std::unique_ptr<PointColorCache> ColorCacheUpTo(int32_t right, int32_t bottom) {
    const auto side = [](int32_t last) {
        return static_cast<int16_t>(std::clamp<int32_t>(last + 1, 0, INT16_MAX));
    };
    try {
        return std::make_unique<PointColorCache>(side(right), side(bottom));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
