#pragma once

#include "fractal_params.h"
#include "iterate.h"

#include <cstdint>

class DeepPointColors;

// What PointColor reads of the rendering child.
struct PointColorSettings {
    double LeftX = -2.1;
    double TopY = 1.25;
    double PixelsPerUnit = 0;
    FormulaSettings Formula;
    // The counts of a deep view, owned by whoever renders it; null: the doubles above.
    const DeepPointColors* Deep = nullptr;
};

// The ColorIndex of a deep view's pixel (deep_plane_view.cpp).
uint16_t DeepPointColor(const PointColorSettings& s, int16_t px, int16_t py);
// The ColorIndex of pixels (xs[i], ys[i]), i < n, into colors, counted several at a time where
// the processor allows (counts: room for n); false when a stop cut a count short, and stop, if
// any, is then looked at, as a shallow point looks at it when it gives up.
bool DeepPointColorsUnlessStopped(const PointColorSettings& s, const int16_t* xs, const int16_t* ys,
                                  int n, int32_t* counts, uint16_t* colors,
                                  const IterationBreak* stop);
// One pixel's, or -1 when a stop cut it short.
inline int32_t DeepPointColorUnlessStopped(const PointColorSettings& s, int16_t px, int16_t py,
                                           const IterationBreak* stop) {
    int32_t count = 0;
    uint16_t color = 0;
    return DeepPointColorsUnlessStopped(s, &px, &py, 1, &count, &color, stop) ? color : -1;
}

// The ColorIndex (0..128) of client pixel (px, py).
inline uint16_t PointColor(const PointColorSettings& s, int16_t px, int16_t py) {
    if (s.Deep != nullptr) {
        return DeepPointColor(s, px, py);
    }
    const PlanePoint p = PixelToPoint(s.LeftX, s.TopY, s.PixelsPerUnit, px, py);
    return ColorIndex(Iterate(s.Formula, p.X, p.Y), s.Formula.MaxIterations);
}

// PointColor of client pixel (px, py), or -1 when stop (if any) gives the point up.
inline int32_t PointColorUnlessStopped(const PointColorSettings& s, int16_t px, int16_t py,
                                       const IterationBreak* stop) {
    // A deep view's counts look at the rendering's stop themselves.
    if (s.Deep != nullptr) {
        return DeepPointColorUnlessStopped(s, px, py, stop);
    }
    if (stop == nullptr) {
        return PointColor(s, px, py);
    }
    const PlanePoint p = PixelToPoint(s.LeftX, s.TopY, s.PixelsPerUnit, px, py);
    const int32_t count = IterateUnlessStopped(s.Formula, p.X, p.Y, stop);
    return count == GivenUpCount ? -1 : ColorIndex(count, s.Formula.MaxIterations);
}
