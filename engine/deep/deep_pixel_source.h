#pragma once

// The ways of counting a deep view's pixels, behind DeepPointColors: one object per rendering,
// made with everything it shares between pixels, then asked for counts on any thread.

#include "deep_point_colors.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

class DeepPixelSource {
public:
    virtual ~DeepPixelSource() = default;
    // The count, or DeepPointColors::Unfinished after a stop.
    virtual int32_t Count(int px, int py) const = 0;
    // The counts of pixels (xs[i], ys[i]), i < n; false when a stop cut it short, the pixels not
    // counted then Unfinished.
    virtual bool CountPixels(const int16_t* xs, const int16_t* ys, int n, int32_t* counts) const {
        for (int i = 0; i < n; ++i) {
            counts[i] = Count(xs[i], ys[i]);
            if (counts[i] == DeepPointColors::Unfinished) {
                std::fill(counts + i, counts + n, DeepPointColors::Unfinished);
                return false;
            }
        }
        return true;
    }
    virtual int64_t ReferenceUpdates() const { return 0; }
};

// What a source is made from. Stop and StopSeen outlive the source.
struct DeepSourceInputs {
    const DeepView* View = nullptr;
    DeepFormula Formula;
    int Width = 0;
    int Height = 0;
    const DeepStop* Stop = nullptr;
    std::atomic<bool>* StopSeen = nullptr;
};

// Perturbation from one reference orbit, for types 0, 1, 3 and 6; nullptr when a stop ended
// the orbit or the tables.
std::unique_ptr<DeepPixelSource> MakePerturbedSource(const DeepSourceInputs& in, bool wideExp);

// Direct iteration of every pixel in the view's precision, for any type.
std::unique_ptr<DeepPixelSource> MakeDirectSource(const DeepSourceInputs& in);

// Whether perturbation serves the type: the types without a complex function.
inline bool IsPerturbedType(int fractalType) {
    return fractalType == 0 || fractalType == 1 || fractalType == 3 || fractalType == 6;
}
