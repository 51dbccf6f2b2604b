#include "platform/drawing/presenting.h"

#include "platform/drawing/device_contexts.h"

namespace {

constexpr COLORREF KindMask = 0x7F000000u; // the top byte without SurfaceInvertBit
constexpr COLORREF IndexKind = 0x01000000u;

// The palette's colours are looked up when a pixel is shown, never stored in the pixel: that
// is what lets AnimatePalette recolour everything drawn with the palette at once.
inline uint32_t Present(COLORREF value, const uint32_t* colors, std::size_t colorCount) {
    uint32_t shown;
    if ((value & KindMask) == IndexKind) {
        const std::size_t index = value & 0xFFFFu;
        shown = index < colorCount ? colors[index] : 0u;
    } else {
        shown = ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
    }
    // An inverted pixel shows 255 - each channel.
    return shown ^ ((value >> 31) * 0xFFFFFFu);
}

} // namespace

uint32_t PresentedColor(COLORREF deviceValue, HPALETTE palette) {
    const PaletteObject* shownThrough = static_cast<const PaletteObject*>(palette);
    if (shownThrough == nullptr) {
        return Present(deviceValue, nullptr, 0);
    }
    return Present(deviceValue, shownThrough->Colors.data(), shownThrough->Colors.size());
}

// Pixels of the area outside the surface are black.
QImage PresentedImage(const DeviceSurface& surface, const RECT& area, HPALETTE palette) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) {
        return QImage();
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    const PaletteObject* shownThrough = static_cast<const PaletteObject*>(palette);
    const uint32_t* colors = shownThrough ? shownThrough->Colors.data() : nullptr;
    const std::size_t colorCount = shownThrough ? shownThrough->Colors.size() : 0;
    const RECT inside = ClipRect(area, RECT{0, 0, surface.Width, surface.Height});
    // Presents run many times a second while an image grows, nearly always inside the surface.
    if (inside.left != area.left || inside.top != area.top || inside.right != area.right ||
        inside.bottom != area.bottom) {
        image.fill(Qt::black);
    }
    const int insideWidth = inside.right - inside.left;
    if (insideWidth <= 0) {
        return image;
    }
    for (int y = inside.top; y < inside.bottom; ++y) {
        const COLORREF* from =
            surface.Pixels.data() + static_cast<std::size_t>(y) * surface.Width + inside.left;
        uint32_t* to =
            reinterpret_cast<uint32_t*>(image.scanLine(y - area.top)) + (inside.left - area.left);
        for (int x = 0; x < insideWidth; ++x) {
            to[x] = 0xFF000000u | Present(from[x], colors, colorCount);
        }
    }
    return image;
}
