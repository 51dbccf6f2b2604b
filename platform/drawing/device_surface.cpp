/*
 * Resizes a surface by copying the overlap into a new buffer, so a changed size invalidates
 * references into Pixels.
 */
#include "platform/drawing/device_surface.h"

#include <algorithm>

void DeviceSurface::Resize(int width, int height, COLORREF fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width && height == Height) {
        return;
    }
    std::vector<COLORREF> resized(static_cast<std::size_t>(width) * height, fill);
    const int keptWidth = std::min(width, Width);
    const int keptHeight = std::min(height, Height);
    for (int y = 0; y < keptHeight; ++y) {
        // Row strides differ: growing 2x2 to 3x2 moves pixel (0, 1) from index 2 to index 3.
        const auto row = Pixels.begin() + static_cast<std::ptrdiff_t>(y) * Width;
        std::copy(row, row + keptWidth, resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    Pixels = std::move(resized);
    Width = width;
    Height = height;
}
