#pragma once

// What the renderer tests share: a sink that records every call in order, and a table of views
// that every renderer must draw alike.

#include "engine/complex_function.h"
#include "engine/fractal_params.h"
#include "engine/render_context.h"

#include <cstdint>
#include <ostream>
#include <vector>

struct SinkCall {
    enum Kind { Plot, Fill, Poll } What;
    int16_t Left = 0; // the pixel of a Plot
    int16_t Top = 0;
    int16_t Right = 0;
    int16_t Bottom = 0;
    uint16_t Color = 0;

    friend bool operator==(const SinkCall&, const SinkCall&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const SinkCall& c) {
    switch (c.What) {
    case SinkCall::Plot:
        return os << "Plot(" << c.Left << "," << c.Top << ")=" << c.Color;
    case SinkCall::Fill:
        return os << "Fill(" << c.Left << "," << c.Top << "," << c.Right << "," << c.Bottom
                  << ")=" << c.Color;
    case SinkCall::Poll:
        return os << "Poll";
    }
    return os;
}

// Records every call. Its K-th poll and every later one find a key waiting (0: never).
struct RecordingSink {
    explicit RecordingSink(int64_t stopAtPoll = 0) : StopAtPoll(stopAtPoll) {}

    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        Calls.push_back({SinkCall::Plot, x, y, x, y, colorIndex});
    }
    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        Calls.push_back({SinkCall::Fill, left, top, right, bottom, colorIndex});
    }
    bool PollStop() {
        Calls.push_back({SinkCall::Poll});
        ++Polls;
        return StopAtPoll != 0 && Polls >= StopAtPoll;
    }
    void CountPointColors(int32_t count) { Points += count; }

    int64_t StopAtPoll;
    int64_t Polls = 0;
    int64_t Points = 0;
    std::vector<SinkCall> Calls;
};

// One rendering's settings, as a child window holds them.
struct View {
    const char* Name;
    int16_t Width;
    int16_t Height;
    int16_t FractalType = 0;
    int16_t FunctionIndex = 0;
    double LeftX = -2.1;
    double TopY = 1.25;
    double YExtent = 2.5;
    int32_t MaxIterations = 100;
    int16_t Accuracy = 1;
    int16_t CalcAllPoints = 0;
};

inline void PrintTo(const View& v, std::ostream* os) {
    *os << v.Name << " " << v.Width << "x" << v.Height;
}

inline RenderContext ContextFor(const View& v) {
    FractalParams view;
    view.MaxIterations = v.MaxIterations;
    view.LeftX = v.LeftX;
    view.TopY = v.TopY;
    view.YExtent = v.YExtent;
    view.Accuracy = v.Accuracy;
    view.CalcAllPoints = v.CalcAllPoints;
    view.FunctionIndex = v.FunctionIndex;
    view.FractalType = v.FractalType;
    return RenderContextFor(view, v.Height);
}

// Every formula type and edge sampling, shapes that stress the split (narrow, odd, one pixel
// wide), mirrored and degenerate scales, and limits at both ends.
inline const View RendererViews[] = {
    {"default", 160, 120},
    {"boundary", 192, 108, 0, 0, -0.7463, 0.1102, 0.005, 2000, 3},
    {"accuracy5", 130, 97, 0, 0, -0.75, 0.3, 0.6, 400, 5},
    {"all-points", 96, 80, 0, 0, -1.5, 0.2, 0.4, 300, 1, 1},
    {"mandel4", 120, 90, 1, 0, -1.4, 1.2, 2.4, 150, 2},
    {"mandelfn-sin", 100, 75, 2, 0, -4.0, 3.0, 6.0, 64, 2},
    {"mandelfn-recip", 64, 48, 2, 11, -2.0, 1.5, 3.0, 50, 1},
    {"mandellambda", 120, 80, 3, 0, -1.0, 2.0, 4.0, 200, 3},
    {"madelfn+exp-cos", 90, 70, 4, 2, -3.0, 2.0, 4.0, 80, 2},
    {"manfn+zsqrd-log", 90, 70, 5, 9, -2.5, 2.0, 4.0, 80, 2},
    {"manowar", 120, 90, 6, 0, -1.8, 1.2, 2.4, 250, 2},
    {"zoomed-out-exp", 80, 60, 2, 8, -900.0, 700.0, 1400.0, 40, 1},
    {"mirrored", 111, 77, 0, 0, 0.6, -1.2, -2.4, 120, 2},
    {"tall-strip", 11, 300, 0, 0, -1.9, 1.2, 2.4, 100, 1},
    {"one-column", 1, 50, 0, 0, -0.75, 1.0, 2.0, 100, 1},
    {"one-row", 70, 1, 0, 0, -2.0, 0.0, 0.05, 100, 1},
    {"odd-shape", 37, 211, 0, 0, -1.0, 1.0, 1.5, 500, 4},
    {"twelve", 12, 12, 0, 0, -0.2, 1.1, 0.1, 300, 1},
    {"negative-limit", 40, 30, 0, 0, -2.1, 1.25, 2.5, -7, 1},
    {"limit-one", 40, 30, 6, 0, -2.1, 1.25, 2.5, 1, 1},
    {"largest-limit-escaping", 40, 30, 0, 0, 2.5, 1.25, 0.5, INT32_MAX, 1},
    {"denormal-extent", 40, 30, 0, 0, -0.5, 0.0, 1e-320, 100, 1},
};
