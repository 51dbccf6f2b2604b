#pragma once

#include <cstdint>
#include <memory>

struct DeepView;

// Where a view looks, in plane units.
struct PlaneView {
    double LeftX = -2.1;  // real part at pixel column 0
    double TopY = 1.25;   // imaginary part at pixel row 0
    double YExtent = 2.5; // plane height the client area's height covers; never 0 in Deep
    // The view's numbers in full, present when doubles cannot render it on the highest image
    // (engine/deep_plane_view.h); the doubles above are then their nearest, and YExtent may be
    // 0 or subnormal. Shared and never changed, so a copy of the view stays one assignment.
    std::shared_ptr<const DeepView> Deep = nullptr;

    // The same doubles and the same numbers in full.
    friend bool operator==(const PlaneView& a, const PlaneView& b);
};

// What a view draws there.
struct FractalFormula {
    int32_t MaxIterations = 100;
    int16_t FunctionIndex = 0; // into FunctionTable; read by the types that apply a function
    int16_t FractalType = 0;

    friend bool operator==(const FractalFormula&, const FractalFormula&) = default;
};

// How finely the renderer samples the edges of its blocks.
struct EdgeSampling {
    int16_t Accuracy = 1;      // 1 to 5: the edge divisor is 1 << Accuracy
    int16_t CalcAllPoints = 0; // non-zero: every edge point is sampled, whatever the Accuracy

    friend bool operator==(const EdgeSampling&, const EdgeSampling&) = default;
};

// The settings of one view: where it looks, what it draws, how it samples. A child's next view,
// the view of its shown image, DefaultParams, picture files and vortilux-render all hold one.
// The settings travel between a child and DefaultParams in these parts, so each part is a base
// and a copy of a part is one assignment.
struct FractalParams : PlaneView, FractalFormula, EdgeSampling {
    PlaneView& View() { return *this; }
    const PlaneView& View() const { return *this; }
    FractalFormula& Formula() { return *this; }
    const FractalFormula& Formula() const { return *this; }
    EdgeSampling& Sampling() { return *this; }
    const EdgeSampling& Sampling() const { return *this; }

    friend bool operator==(const FractalParams&, const FractalParams&) = default;
};

// The last-used settings from which every new view starts. The magnification is a child's own,
// so it has none.
extern FractalParams DefaultParams;

// The view and settings that a child's image was rendered with, and its scale. PixelsPerUnit 0:
// nothing rendered.
struct ImageView : FractalParams {
    double PixelsPerUnit = 0; // pixels per plane unit, the same on both axes
    // The height the scale was taken at (0: unknown): a deep view measures by it, as its
    // PixelsPerUnit may be beyond doubles.
    int16_t ScaleHeight = 0;
};

inline ImageView ImageViewOf(const FractalParams& settings, double pixelsPerUnit,
                             int16_t scaleHeight = 0) {
    ImageView view;
    static_cast<FractalParams&>(view) = settings;
    view.PixelsPerUnit = pixelsPerUnit;
    view.ScaleHeight = scaleHeight;
    return view;
}

// Client height (pixels) / YExtent: 0 for no height, negative for a negative extent.
double PixelsPerUnitFor(int16_t clientHeight, double yExtent);

struct PlanePoint {
    double X;
    double Y;
};

// x = LeftX + px / PixelsPerUnit, y = TopY - py / PixelsPerUnit, the division first.
inline PlanePoint PixelToPoint(double leftX, double topY, double pixelsPerUnit, int16_t px,
                               int16_t py) {
    return {leftX + static_cast<double>(px) / pixelsPerUnit,
            topY - static_cast<double>(py) / pixelsPerUnit};
}

// The palette index of an iteration count: 128 at or past the limit, else the count halved
// below 256 and taken modulo 128.
inline uint16_t ColorIndex(int32_t count, int32_t maxIterations) {
    if (count >= maxIterations) {
        return 128;
    }
    int32_t v = count;
    while (v > 255) {
        v >>= 1;
    }
    return static_cast<uint16_t>(v & 127);
}

struct ViewFromRectResult : PlaneView {
    double Magnification; // 1 / YExtent: infinite for the deepest views
};

// The view a client rectangle (two opposite corners, either order) selects on imageView.
// An unscaled imageView first gets clientHeight / currentYExtent as its PixelsPerUnit. A view
// that doubles hold is found in doubles; one that needs its numbers in full (an imageView that
// has them, or a selection that goes past doubles) in their precision, at the spacing
// extent / ScaleHeight.
ViewFromRectResult ViewFromRect(ImageView& imageView, int16_t clientHeight, double currentYExtent,
                                int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The view the rectangle of height pixels from (left, top) selects on imageView rendered
// scaleHeight pixels high, in the precision of the new view.
PlaneView DeepViewFromRect(const PlaneView& imageView, int scaleHeight, int32_t left, int32_t top,
                           int32_t height);
