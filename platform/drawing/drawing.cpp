#include "platform/drawing/device_contexts.h"

#include <algorithm>
#include <utility>

namespace {

// The pen every DC draws outlines with.
constexpr COLORREF PenColor = RGB(0, 0, 0);

// The area lies inside the surface (or is empty).
void FillArea(DeviceSurface& surface, const RECT& area, COLORREF value) {
    if (area.right <= area.left) {
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        COLORREF* row = &surface.At(area.left, y);
        std::fill(row, row + (area.right - area.left), value);
    }
}

void InvertArea(DeviceSurface& surface, const RECT& area) {
    if (area.right <= area.left) {
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        COLORREF* row = &surface.At(area.left, y);
        for (int x = 0; x < area.right - area.left; ++x) {
            row[x] ^= SurfaceInvertBit;
        }
    }
}

// Draws with the DC's mode: R2_NOT inverts what is there, R2_COPYPEN puts the value.
void PaintArea(DeviceSurface& surface, const RECT& bounds, RECT area, int mode, COLORREF value) {
    area = ClipRect(area, bounds);
    if (mode == R2_NOT) {
        InvertArea(surface, area);
    } else {
        FillArea(surface, area, value);
    }
}

} // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    // The renderer plots every point into a bitmap: that path is a bounds check and a store.
    if (dc->Kind == DCKind::Memory) {
        DeviceSurface& surface = dc->Bitmap->Surface;
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(surface.Width) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(surface.Height)) {
            return CLR_INVALID;
        }
        surface.At(x, y) = color & ~SurfaceInvertBit;
        return color;
    }
    return PutWindowPixel(dc->Window, x, y, color & ~SurfaceInvertBit,
                          dc->Clipped ? &dc->Clip : nullptr)
               ? color
               : CLR_INVALID;
}

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    *rect = RECT{left, top, right, bottom};
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

// Fills whatever the mode: filling a rectangle does not go through the raster operation.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (dc == nullptr || rect == nullptr || brush == nullptr) {
        return 0;
    }
    const BrushObject* fill = static_cast<const BrushObject*>(brush);
    const DrawTarget target = TargetOf(dc);
    if (target.Surface == nullptr) {
        return 0;
    }
    if (fill->Hollow) {
        return 1;
    }
    const RECT area = ClipRect(*rect, target.Bounds);
    FillArea(*target.Surface, area, fill->Color);
    Touched(dc, area);
    return 1;
}

// The outline is the one-pixel border of [left, right - 1] x [top, bottom - 1], each of its
// pixels drawn once, so drawing the same rectangle twice with R2_NOT restores every pixel. The
// inside is filled with the brush (inverted under R2_NOT; not at all with a hollow brush).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) {
        return FALSE;
    }
    const DrawTarget target = TargetOf(dc);
    if (target.Surface == nullptr) {
        return FALSE;
    }
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    if (right == left || bottom == top) {
        return TRUE;
    }
    DeviceSurface& surface = *target.Surface;
    const RECT& bounds = target.Bounds;
    const int mode = dc->Mode;
    PaintArea(surface, bounds, {left, top, right, top + 1}, mode, PenColor);
    if (bottom - 1 > top) {
        PaintArea(surface, bounds, {left, bottom - 1, right, bottom}, mode, PenColor);
        PaintArea(surface, bounds, {left, top + 1, left + 1, bottom - 1}, mode, PenColor);
        if (right - 1 > left) {
            PaintArea(surface, bounds, {right - 1, top + 1, right, bottom - 1}, mode, PenColor);
        }
    }
    const BrushObject* brush = dc->Brush;
    if (!brush->Hollow) {
        PaintArea(surface, bounds, {left + 1, top + 1, right - 1, bottom - 1}, mode, brush->Color);
    }
    Touched(dc, ClipRect({left, top, right, bottom}, bounds));
    return TRUE;
}
