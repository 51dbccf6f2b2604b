#pragma once

// The colours of a rendering's pixels as far as they are known, shared between the threads
// that compute them and the recursion that reads them. A colour is PointColor of its pixel, a
// pure function of the pixel and the view, so whoever computes it first publishes the very
// value any other thread would compute; a pixel is written at most with that one value.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>

class PointColorCache {
public:
    // The pixels from (0, 0) to (width - 1, height - 1).
    PointColorCache(int16_t width, int16_t height)
        : Width(std::max<int16_t>(width, 0)), Height(std::max<int16_t>(height, 0)),
          Capacity(size_t(Width) * size_t(Height)), Colors(Allocate(Capacity)) {}
    // Room for the pixels of a block of up to area pixels; it holds none until Cover. One
    // thread's own, from the heap: mapping and unmapping it on every thread of a rendering
    // holds up the others' page faults, at the start and again at the end.
    explicit PointColorCache(int64_t area)
        : Capacity(size_t(std::max<int64_t>(area, 0))),
          Colors(new uint8_t[std::max<size_t>(Capacity, 1)](), Release{}) {}

    // Forgets every colour and holds the pixels of the inclusive block instead; false, holding
    // none, when the block is larger than its room.
    bool Cover(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        const int32_t width = std::max(int32_t{right} - left + 1, 0);
        const int32_t height = std::max(int32_t{bottom} - top + 1, 0);
        const bool fits = size_t(width) * size_t(height) <= Capacity;
        Left = left;
        Top = top;
        Width = fits ? width : 0;
        Height = fits ? height : 0;
        std::fill_n(Colors.get(), size_t(Width) * size_t(Height), uint8_t{0});
        return fits;
    }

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

    bool Holds(int16_t x, int16_t y) const {
        return x >= Left && y >= Top && x - Left < Width && y - Top < Height;
    }

private:
    // A whole client's colours are mapped in pages of 2 MiB where the system has them, and
    // zeroed here, before any thread shares them: pages that many threads fault in at once hold
    // each other up, many times over the cost of zeroing them on one.
    struct Release {
        size_t Mapped = 0; // 0: from the heap
        void operator()(uint8_t* p) const {
            if (Mapped == 0) {
                delete[] p;
            } else {
                munmap(p, Mapped);
            }
        }
    };
    using Memory = std::unique_ptr<uint8_t[], Release>;

    static Memory Allocate(size_t capacity) {
        const size_t size = std::max<size_t>(capacity, 1);
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            throw std::bad_alloc();
        }
        madvise(p, size, MADV_HUGEPAGE);
        std::memset(p, 0, size);
        return Memory(static_cast<uint8_t*>(p), Release{size});
    }

    uint8_t& Slot(int16_t x, int16_t y) const {
        return Colors[size_t(y - Top) * size_t(Width) + size_t(x - Left)];
    }

    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    size_t Capacity;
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

// A cache with room for a block of up to area pixels, or null when there is no memory for one.
inline std::unique_ptr<PointColorCache> ColorCacheFor(int64_t area) {
    try {
        return std::make_unique<PointColorCache>(area);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
