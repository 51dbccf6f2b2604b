#pragma once

// What every renderer of the boundary subdivision shares: the rendering's settings, what a sink
// must offer, and the block arithmetic.

#include "point_color.h"
#include "point_color_cache.h"

#include <concepts>
#include <cstdint>

// What a rendering reads of the rendering child, besides its sink.
struct RenderContext {
    PointColorSettings Point;  // LeftX, TopY, PixelsPerUnit, formula
    int16_t StopRequested = 0; // raised when the sink sees a waiting key; never cleared here
    int16_t EdgeDivisor = 2;   // 1 << Accuracy
    int16_t CalcAllPoints = 0; // non-zero: every edge point is sampled
    // Colours other threads compute ahead of the rendering (null: it computes every one).
    PointColorCache* SharedColors = nullptr;
};

// The context of a rendering of view on a client area clientHeight pixels high: the scale is
// clientHeight / YExtent, the function FunctionTable[FunctionIndex], the edge divisor
// 1 << Accuracy. A view that is deep at that height (RendersDeep) takes its counts from deep,
// the DeepColorsFor of the rendering, which outlives it. The one place a context is made from
// a view.
inline RenderContext RenderContextFor(const FractalParams& view, int16_t clientHeight,
                                      const DeepPointColors* deep = nullptr) {
    RenderContext context;
    context.Point.Deep = deep;
    context.Point.LeftX = view.LeftX;
    context.Point.TopY = view.TopY;
    context.Point.PixelsPerUnit = PixelsPerUnitFor(clientHeight, view.YExtent);
    context.Point.Formula.FractalType = view.FractalType;
    context.Point.Formula.MaxIterations = view.MaxIterations;
    context.Point.Formula.Function = FunctionTable[view.FunctionIndex];
    context.EdgeDivisor = static_cast<int16_t>(1 << view.Accuracy);
    context.CalcAllPoints = view.CalcAllPoints;
    return context;
}

// A sink has:
//   void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex);
//   void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom,
//                  uint16_t colorIndex);   // inclusive corners
//   bool PollStop();   // true when a key is waiting
// and may have void CountPointColors(int32_t count), told how many PointColor calls the
// rendering made since it was last told (for statistics; never per point in the fast path).
template <class Sink>
concept DrawBlockSink = requires(Sink& sink, int16_t c, uint16_t colorIndex) {
    sink.PlotPoint(c, c, colorIndex);
    sink.FillBlock(c, c, c, c, colorIndex);
    { sink.PollStop() } -> std::convertible_to<bool>;
};

// A sink may also have bool PollStopMeanwhile(): a look for a key (or any other reason to stop)
// that the rendering makes while it computes colours, between its polls, as often as it likes;
// it is no part of the recursion. A rendering for such a sink ends at once on a stop.
template <class Sink>
concept LooksMeanwhile = requires(Sink& sink) {
    { sink.PollStopMeanwhile() } -> std::convertible_to<bool>;
};

template <class Sink> inline void ReportPointColors(Sink& sink, int32_t count) {
    if constexpr (requires { sink.CountPointColors(count); }) {
        sink.CountPointColors(count);
    }
}

// The step between edge samples over a span (right - left or bottom - top).
inline int32_t EdgeStep(const RenderContext& context, int32_t span) {
    if (context.CalcAllPoints) {
        return 1;
    }
    const int32_t step = span / context.EdgeDivisor;
    return step == 0 ? 1 : step;
}

// A block at most 11 pixels high or wide that is not uniform is computed point by point.
inline bool IsNarrowBlock(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return bottom - top <= 10 || right - left <= 10;
}

// The centre coordinate of an inclusive range, truncating toward zero. The sum is taken in 32
// bits so that a client area near the 16-bit limit cannot wrap.
inline int16_t BlockMiddle(int16_t low, int16_t high) {
    return static_cast<int16_t>((int32_t{low} + int32_t{high}) / 2);
}
