/*
 * Compares sampled edge points of a block with the colour of its centre and sends the result to
 * the sink as a fill, as single points, or as a provisional fill followed by four recursive calls.
 * All levels share the context's StopRequested, which a poll raises and which makes later calls
 * return at once.
 */
#pragma once

#include "render_context.h"

// The straightforward recursion, one point at a time. It is the reference that every faster
// renderer must match call for call.
template <DrawBlockSink Sink>
void DrawBlockPlain(RenderContext& context, Sink& sink, int16_t left, int16_t top, int16_t right,
                    int16_t bottom) {
    if (context.StopRequested) {
        return;
    }
    const PointColorSettings& point = context.Point;
    auto color = [&](int32_t x, int32_t y) {
        ReportPointColors(sink, 1);
        return PointColor(point, static_cast<int16_t>(x), static_cast<int16_t>(y));
    };
    if (left == right && top == bottom) {
        sink.PlotPoint(left, top, color(left, top));
        return;
    }
    const int16_t mx = BlockMiddle(left, right);
    const int16_t my = BlockMiddle(top, bottom);
    const uint16_t centre = color(mx, my);

    // One less than the columns, in 32 bits because the difference of two 16-bit values can exceed
    // 16 bits.
    const int32_t width = int32_t{right} - left;
    const int32_t height = int32_t{bottom} - top;
    bool same = true;
    const int32_t hs = EdgeStep(context, width);
    for (int32_t i = 0; i <= width && !context.StopRequested; i += hs) {
        same = color(left + i, top) == centre;
        if (same) {
            same = color(right - i, bottom) == centre;
        }
        // Polled once for each pair, a mismatching one included, so this must stay ahead of the
        // break.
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
            same = color(left, bottom - i) == centre;
            if (same) {
                same = color(right, top + i) == centre;
            }
            if (sink.PollStop()) {
                context.StopRequested = 1;
            }
            if (!same) {
                break;
            }
        }
    }
    // A stop can end the loops with same still true though part of the edge is unsampled, so same
    // alone does not justify the fill.
    if (same && !context.StopRequested) {
        sink.FillBlock(left, top, right, bottom, centre);
        return;
    }
    if (IsNarrowBlock(left, top, right, bottom)) {
        // Runs to its end: a narrow block is never left half computed.
        for (int32_t x = left; x <= right; ++x) {
            for (int32_t y = top; y <= bottom; ++y) {
                sink.PlotPoint(static_cast<int16_t>(x), static_cast<int16_t>(y), color(x, y));
            }
        }
        return;
    }
    // A provisional picture of the block, until the quadrants refine it.
    sink.FillBlock(left, top, right, bottom, centre);
    // The quadrants overlap in column mx and row my, whose points may therefore be computed and
    // reported again.
    DrawBlockPlain(context, sink, left, top, mx, my);
    DrawBlockPlain(context, sink, mx, my, right, bottom);
    DrawBlockPlain(context, sink, left, my, mx, bottom);
    DrawBlockPlain(context, sink, mx, top, right, my);
}
