#pragma once

// Boundary subdivision: a block whose sampled edge has the colour of its centre is filled in one
// stroke; any other block is computed point by point when it is narrow, or split in four.

#include "point_color.h"

#include <concepts>
#include <cstdint>

// What a rendering reads of the rendering child, besides its sink.
struct RenderContext {
    PointColorSettings Point;  // LeftX, TopY, PixelsPerUnit, formula
    int16_t StopRequested = 0; // raised when the sink sees a waiting key; never cleared here
    int16_t EdgeDivisor = 2;   // 1 << Accuracy
    int16_t CalcAllPoints = 0; // non-zero: every edge point is sampled
};

// A sink has:
//   void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex);
//   void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom,
//                  uint16_t colorIndex);   // inclusive corners
//   bool PollStop();   // true when a key is waiting
template <class Sink>
concept DrawBlockSink = requires(Sink& sink, int16_t c, uint16_t colorIndex) {
    sink.PlotPoint(c, c, colorIndex);
    sink.FillBlock(c, c, c, c, colorIndex);
    { sink.PollStop() } -> std::convertible_to<bool>;
};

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

// The straightforward recursion, one point at a time. It is the reference that every faster
// renderer must match call for call.
template <DrawBlockSink Sink>
void DrawBlockPlain(RenderContext& context, Sink& sink, int16_t left, int16_t top, int16_t right,
                    int16_t bottom) {
    if (context.StopRequested) {
        return;
    }
    const PointColorSettings& point = context.Point;
    if (left == right && top == bottom) {
        sink.PlotPoint(left, top, PointColor(point, left, top));
        return;
    }
    const int16_t mx = BlockMiddle(left, right);
    const int16_t my = BlockMiddle(top, bottom);
    const uint16_t centre = PointColor(point, mx, my);

    const int32_t width = int32_t{right} - left;
    const int32_t height = int32_t{bottom} - top;
    bool same = true;
    const int32_t hs = EdgeStep(context, width);
    for (int32_t i = 0; i <= width && !context.StopRequested; i += hs) {
        same = PointColor(point, static_cast<int16_t>(left + i), top) == centre;
        if (same) {
            same = PointColor(point, static_cast<int16_t>(right - i), bottom) == centre;
        }
        if (sink.PollStop()) {
            context.StopRequested = 1;
        }
        if (!same) {
            break;
        }
    }
    if (same) {
        const int32_t vs = EdgeStep(context, height);
        for (int32_t i = 0; i <= height && !context.StopRequested; i += vs) {
            same = PointColor(point, left, static_cast<int16_t>(bottom - i)) == centre;
            if (same) {
                same = PointColor(point, right, static_cast<int16_t>(top + i)) == centre;
            }
            if (sink.PollStop()) {
                context.StopRequested = 1;
            }
            if (!same) {
                break;
            }
        }
    }
    if (same && !context.StopRequested) {
        sink.FillBlock(left, top, right, bottom, centre);
        return;
    }
    if (IsNarrowBlock(left, top, right, bottom)) {
        // Runs to its end: a narrow block is never left half computed.
        for (int32_t x = left; x <= right; ++x) {
            for (int32_t y = top; y <= bottom; ++y) {
                const auto px = static_cast<int16_t>(x);
                const auto py = static_cast<int16_t>(y);
                sink.PlotPoint(px, py, PointColor(point, px, py));
            }
        }
        return;
    }
    sink.FillBlock(left, top, right, bottom, centre); // provisional, until the quadrants refine it
    DrawBlockPlain(context, sink, left, top, mx, my);
    DrawBlockPlain(context, sink, mx, my, right, bottom);
    DrawBlockPlain(context, sink, left, my, mx, bottom);
    DrawBlockPlain(context, sink, mx, top, right, my);
}

// Renders the inclusive block through the sink.
template <DrawBlockSink Sink>
void DrawBlock(RenderContext& context, Sink& sink, int16_t left, int16_t top, int16_t right,
               int16_t bottom) {
    DrawBlockPlain(context, sink, left, top, right, bottom);
}
