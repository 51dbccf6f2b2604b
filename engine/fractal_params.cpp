#include "fractal_params.h"

#include <algorithm>
#include <cstdlib>

// Starts with the member defaults: 100 iterations, the view from (-2.1, 1.25) with extent 2.5,
// accuracy 1, CalcAllPoints off, "sin", "mandel".
FractalParams DefaultParams;

double PixelsPerUnitFor(int16_t clientHeight, double yExtent) {
    return static_cast<double>(clientHeight) / yExtent;
}

ViewFromRectResult ViewFromRect(ImageView& imageView, int16_t clientHeight, double currentYExtent,
                                int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // A view that was never rendered gets the scale its first rendering would have had, and
    // keeps it, so that later rectangles drawn before a rendering measure against the same scale.
    if (imageView.PixelsPerUnit == 0.0) {
        imageView.PixelsPerUnit = PixelsPerUnitFor(clientHeight, currentYExtent);
    }
    const double ppu = imageView.PixelsPerUnit;

    // Pixel coordinates are 16-bit, and so is the height of the rectangle: the difference wraps
    // like the coordinates do. Its magnitude is taken in full, so -32768 gives 32768.
    const int16_t height = static_cast<int16_t>(y1 - y2);
    const int32_t magnitude = std::abs(static_cast<int32_t>(height));

    ViewFromRectResult view;
    view.LeftX = static_cast<double>(std::min(x1, x2)) / ppu + imageView.LeftX;
    view.TopY = imageView.TopY - static_cast<double>(std::min(y1, y2)) / ppu;
    view.YExtent = static_cast<double>(magnitude) / ppu;
    view.Magnification = 1.0 / view.YExtent;
    return view;
}
