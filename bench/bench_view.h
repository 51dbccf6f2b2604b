#pragma once

// A view the benchmarks render at 1920 x 1080, and its rendering's context.

#include "engine/fractal_params.h"
#include "engine/render_context.h"

#include <cstdint>

// Turns a view's plain fields into the engine's FractalParams and makes from them the
// RenderContext for an image 1080 rows high.
inline constexpr int16_t BenchWidth = 1920;
inline constexpr int16_t BenchHeight = 1080;

struct BenchView {
    const char* Name;
    double LeftX;
    double TopY;
    double YExtent;
    int32_t MaxIterations;
    int16_t Accuracy;
    int16_t FractalType = 0;
    int16_t FunctionIndex = 0;
};

inline RenderContext ContextFor(const BenchView& v) {
    FractalParams view;
    view.FractalType = v.FractalType;
    view.FunctionIndex = v.FunctionIndex;
    view.MaxIterations = v.MaxIterations;
    view.LeftX = v.LeftX;
    view.TopY = v.TopY;
    view.YExtent = v.YExtent;
    view.Accuracy = v.Accuracy;
    // Only the height is passed, since YExtent spans the rows; BenchWidth has no part in the
    // context.
    return RenderContextFor(view, BenchHeight);
}
