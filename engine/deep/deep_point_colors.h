#pragma once

// The iteration counts of the pixels of one rendering of a deep view. Made once per rendering
// (the reference orbit and the approximation tables are computed then); afterwards Count is
// const and may run on any number of threads at once. A count is Iterate's for the pixel's point
// c = left + px * (extent / H) + i (top - py * (extent / H)), computed in the view's precision;
// its colour index is ColorIndex(count, MaxIterations).

#include "deep_view.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// The formula of a rendering: FractalType 0 to 6, FunctionIndex 0 to 12 (types 2, 4 and 5).
struct DeepFormula {
    int FractalType = 0;
    int32_t MaxIterations = 100;
    int FunctionIndex = 0;
};

// Returns true once the rendering is to stop. It is called on the constructing thread while the
// reference orbit and the tables are made, and on the counting threads, concurrently, by pixels
// that take long (direct multiple-precision iteration, or very long orbits): it must be safe to
// call from any thread.
using DeepStop = std::function<bool()>;

// How the counts of a rendering are found.
enum class DeepMethod {
    Perturbation,        // differences in doubles
    PerturbationWideExp, // differences with exponents of their own, then doubles
    Direct,              // every pixel iterated in multiple precision
};

class DeepPixelSource;

class DeepPointColors {
public:
    // Not a count: what Count returns for a pixel that a stop cut short, and for every pixel
    // when construction stopped.
    static constexpr int32_t Unfinished = 0;

    DeepPointColors(const DeepView& view, const DeepFormula& formula, int width, int height,
                    DeepStop stop);
    ~DeepPointColors();
    DeepPointColors(const DeepPointColors&) = delete;
    DeepPointColors& operator=(const DeepPointColors&) = delete;

    // Whether a stop was seen, during construction or by a pixel since.
    bool Stopped() const { return StopSeen.load(std::memory_order_relaxed); }

    // The count of pixel (px, py), at least 1 and at most max(MaxIterations, 0) + 1, or
    // Unfinished.
    int32_t Count(int px, int py) const;
    // The counts of pixels (px + i, py), i < n, into counts. False when a stop cut it short;
    // the pixels it did not count are then Unfinished.
    bool CountRow(int px, int py, int n, int32_t* counts) const;
    // The counts of pixels (xs[i], ys[i]), i < n, into counts, several at a time where the
    // processor allows; as CountRow otherwise.
    bool CountPixels(const int16_t* xs, const int16_t* ys, int n, int32_t* counts) const;

    DeepMethod Method() const { return Path; }
    // The length of the reference orbit (0 for Direct): its updates, for the report.
    int64_t ReferenceUpdates() const;

private:
    DeepStop Stop;
    mutable std::atomic<bool> StopSeen{false};
    DeepMethod Path = DeepMethod::Direct;
    std::unique_ptr<DeepPixelSource> Source;
};
