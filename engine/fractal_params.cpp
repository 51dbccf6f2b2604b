#include "fractal_params.h"

#include "deep_plane_view.h"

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
    if (imageView.Deep || IsDeepView(BigFloat(view.LeftX, 53), BigFloat(view.TopY, 53),
                                     BigFloat(view.YExtent, 53), HighestImageHeight)) {
        const int16_t scaleHeight =
            imageView.ScaleHeight > 0 ? imageView.ScaleHeight : clientHeight;
        static_cast<PlaneView&>(view) =
            DeepViewFromRect(imageView, scaleHeight, std::min(x1, x2), std::min(y1, y2), magnitude);
    }
    view.Magnification = 1.0 / view.YExtent;
    return view;
}

PlaneView DeepViewFromRect(const PlaneView& imageView, int scaleHeight, int32_t left, int32_t top,
                           int32_t height) {
    const DeepView full = FullNumbersOf(imageView);
    // The bits the new view needs on the highest image, and some to spare.
    const BigFloat newExtent =
        full.Extent * long{std::max(height, 1)} / long{std::max(scaleHeight, 1)};
    const int bits = DeepPrecisionBits(full.Left, full.Top, newExtent, HighestImageHeight) + 8;
    const int wide = std::max(bits, full.PrecisionBits);
    const BigFloat spacing = full.Extent.WithPrecision(wide) / long{std::max(scaleHeight, 1)};
    const BigFloat leftX = full.Left.WithPrecision(wide) + spacing * long{left};
    const BigFloat topY = full.Top.WithPrecision(wide) - spacing * long{top};
    const BigFloat extent = spacing * long{height};
    return PlaneViewOf(leftX, topY, extent);
}
