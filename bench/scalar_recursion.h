/*
 * Colours a rectangle by testing its centre against sampled border points: a uniform border fills
 * the block at once, a narrow block is plotted pixel by pixel, and the remaining blocks split into
 * four recursive calls. Bounds are inclusive, so the quarters share the middle row and column. A
 * stop request lives in the context, which ends the later calls on entry.
 */
#pragma once

// The yardstick of the renderer benchmarks: the boundary subdivision written the straightforward
// way, one PointColor at a time, with nothing batched. It stays as it is, so that the figures of
// the real renderer keep one fixed reference.

#include "engine/point_color.h"
#include "engine/render_context.h"

#include <algorithm>

template <class Sink>
void ScalarDrawBlock(RenderContext& context, Sink& sink, int16_t left, int16_t top, int16_t right,
                     int16_t bottom) {
    if (context.StopRequested) {
        return;
    }
    const PointColorSettings& point = context.Point;
    if (left == right && top == bottom) {
        sink.PlotPoint(left, top, PointColor(point, left, top));
        return;
    }
    const int16_t mx = static_cast<int16_t>((left + right) / 2);
    const int16_t my = static_cast<int16_t>((top + bottom) / 2);
    const uint16_t centre = PointColor(point, mx, my);
    bool same = true;
    // The floor of 1 keeps the loop advancing on short spans; a span of 100 with a divisor of 30
    // steps by 3.
    const int hs = context.CalcAllPoints ? 1 : std::max((right - left) / context.EdgeDivisor, 1);
    for (int i = 0; i <= right - left && !context.StopRequested; i += hs) {
        same = PointColor(point, static_cast<int16_t>(left + i), top) == centre &&
               PointColor(point, static_cast<int16_t>(right - i), bottom) == centre;
        if (sink.PollStop()) {
            context.StopRequested = 1;
        }
        if (!same) {
            break;
        }
    }
    const int vs = context.CalcAllPoints ? 1 : std::max((bottom - top) / context.EdgeDivisor, 1);
    // Starting from bottom-left and top-right covers the two corners the first loop's start leaves
    // out, whatever the step.
    for (int i = 0; same && i <= bottom - top && !context.StopRequested; i += vs) {
        same = PointColor(point, left, static_cast<int16_t>(bottom - i)) == centre &&
               PointColor(point, right, static_cast<int16_t>(top + i)) == centre;
        if (sink.PollStop()) {
            context.StopRequested = 1;
        }
        if (!same) {
            break;
        }
    }
    if (same && !context.StopRequested) {
        sink.FillBlock(left, top, right, bottom, centre);
        return;
    }
    // Spans here exceed 10 once past this test, so the middle lies strictly inside and each
    // quarter shrinks.
    if (bottom - top <= 10 || right - left <= 10) {
        for (int x = left; x <= right; ++x) {
            for (int y = top; y <= bottom; ++y) {
                const auto px = static_cast<int16_t>(x);
                const auto py = static_cast<int16_t>(y);
                sink.PlotPoint(px, py, PointColor(point, px, py));
            }
        }
        return;
    }
    // Must precede the quarters, which draw over it.
    sink.FillBlock(left, top, right, bottom, centre);
    ScalarDrawBlock(context, sink, left, top, mx, my);
    ScalarDrawBlock(context, sink, mx, my, right, bottom);
    ScalarDrawBlock(context, sink, left, my, mx, bottom);
    ScalarDrawBlock(context, sink, mx, top, right, my);
}
