#pragma once

// What the renderer tests share: a sink that records every call in order, and a table of views
// that every renderer must draw alike.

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

// One rendering: the client area's size in pixels and the view drawn on it. The view is one
// braced value: with a constructor, a row that lists the view's numbers loose does not compile,
// where an aggregate would spread them over the fields in their declared order.
struct View {
    View(const char* name, int16_t width, int16_t height, const FractalParams& params = {})
        : Name(name), Width(width), Height(height), Params(params) {}

    const char* Name;
    int16_t Width;
    int16_t Height;
    FractalParams Params;
};

inline void PrintTo(const View& v, std::ostream* os) {
    *os << v.Name << " " << v.Width << "x" << v.Height;
}

inline RenderContext ContextFor(const View& v) {
    return RenderContextFor(v.Params, v.Height);
}

// Every formula type and edge sampling, shapes that stress the split (narrow, odd, one pixel
// wide), mirrored and degenerate scales, and limits at both ends.
// clang-format off
inline const View RendererViews[] = {
    {"default", 160, 120},
    {"boundary", 192, 108,
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 2000},
      {.Accuracy = 3}}},
    {"accuracy5", 130, 97,
     {{.LeftX = -0.75, .TopY = 0.3, .YExtent = 0.6}, {.MaxIterations = 400}, {.Accuracy = 5}}},
    {"all-points", 96, 80,
     {{.LeftX = -1.5, .TopY = 0.2, .YExtent = 0.4}, {.MaxIterations = 300}, {.CalcAllPoints = 1}}},
    {"mandel4", 120, 90,
     {{.LeftX = -1.4, .TopY = 1.2, .YExtent = 2.4}, {.MaxIterations = 150, .FractalType = 1},
      {.Accuracy = 2}}},
    {"mandelfn-sin", 100, 75,
     {{.LeftX = -4.0, .TopY = 3.0, .YExtent = 6.0}, {.MaxIterations = 64, .FractalType = 2},
      {.Accuracy = 2}}},
    {"mandelfn-recip", 64, 48,
     {{.LeftX = -2.0, .TopY = 1.5, .YExtent = 3.0},
      {.MaxIterations = 50, .FunctionIndex = 11, .FractalType = 2}, {}}},
    {"mandellambda", 120, 80,
     {{.LeftX = -1.0, .TopY = 2.0, .YExtent = 4.0}, {.MaxIterations = 200, .FractalType = 3},
      {.Accuracy = 3}}},
    {"madelfn+exp-cos", 90, 70,
     {{.LeftX = -3.0, .TopY = 2.0, .YExtent = 4.0},
      {.MaxIterations = 80, .FunctionIndex = 2, .FractalType = 4}, {.Accuracy = 2}}},
    {"manfn+zsqrd-log", 90, 70,
     {{.LeftX = -2.5, .TopY = 2.0, .YExtent = 4.0},
      {.MaxIterations = 80, .FunctionIndex = 9, .FractalType = 5}, {.Accuracy = 2}}},
    {"manowar", 120, 90,
     {{.LeftX = -1.8, .TopY = 1.2, .YExtent = 2.4}, {.MaxIterations = 250, .FractalType = 6},
      {.Accuracy = 2}}},
    {"zoomed-out-exp", 80, 60,
     {{.LeftX = -900.0, .TopY = 700.0, .YExtent = 1400.0},
      {.MaxIterations = 40, .FunctionIndex = 8, .FractalType = 2}, {}}},
    {"mirrored", 111, 77,
     {{.LeftX = 0.6, .TopY = -1.2, .YExtent = -2.4}, {.MaxIterations = 120}, {.Accuracy = 2}}},
    {"tall-strip", 11, 300, {{.LeftX = -1.9, .TopY = 1.2, .YExtent = 2.4}, {}, {}}},
    {"one-column", 1, 50, {{.LeftX = -0.75, .TopY = 1.0, .YExtent = 2.0}, {}, {}}},
    {"one-row", 70, 1, {{.LeftX = -2.0, .TopY = 0.0, .YExtent = 0.05}, {}, {}}},
    {"odd-shape", 37, 211,
     {{.LeftX = -1.0, .TopY = 1.0, .YExtent = 1.5}, {.MaxIterations = 500}, {.Accuracy = 4}}},
    {"twelve", 12, 12, {{.LeftX = -0.2, .TopY = 1.1, .YExtent = 0.1}, {.MaxIterations = 300}, {}}},
    {"negative-limit", 40, 30, {{}, {.MaxIterations = -7}, {}}},
    {"limit-one", 40, 30, {{}, {.MaxIterations = 1, .FractalType = 6}, {}}},
    {"largest-limit-escaping", 40, 30,
     {{.LeftX = 2.5, .YExtent = 0.5}, {.MaxIterations = INT32_MAX}, {}}},
    {"denormal-extent", 40, 30, {{.LeftX = -0.5, .TopY = 0.0, .YExtent = 1e-320}, {}, {}}},
};
// clang-format on
