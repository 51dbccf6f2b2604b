#pragma once

#include "render_context.h"

#include <cstdint>

// The edge samples of one block in the order they are compared: the top and bottom edges pair by
// pair (top from the left, bottom from the right), then the left and right edges (left from the
// bottom, right from the top).
struct EdgeSampleOrder {
    EdgeSampleOrder(const RenderContext& context, int16_t left, int16_t top, int16_t right,
                    int16_t bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {
        const int32_t width = int32_t{right} - left;
        const int32_t height = int32_t{bottom} - top;
        HorizontalStep = EdgeStep(context, width);
        VerticalStep = EdgeStep(context, height);
        HorizontalPairs = width >= 0 ? width / HorizontalStep + 1 : 0;
        VerticalPairs = height >= 0 ? height / VerticalStep + 1 : 0;
    }

    int32_t Count() const { return 2 * (HorizontalPairs + VerticalPairs); }

    // Sample j: pair j / 2, first or second of its pair.
    void Point(int32_t j, int16_t& x, int16_t& y) const {
        const bool second = (j & 1) != 0;
        if (j < 2 * HorizontalPairs) {
            const int32_t i = (j >> 1) * HorizontalStep;
            x = static_cast<int16_t>(second ? Right - i : Left + i);
            y = second ? Bottom : Top;
        } else {
            const int32_t i = ((j - 2 * HorizontalPairs) >> 1) * VerticalStep;
            x = second ? Right : Left;
            y = static_cast<int16_t>(second ? Top + i : Bottom - i);
        }
    }

    int16_t Left, Top, Right, Bottom;
    int32_t HorizontalStep, VerticalStep;
    int32_t HorizontalPairs, VerticalPairs;
};
