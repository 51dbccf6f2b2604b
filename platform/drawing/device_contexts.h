#pragma once

// Inside the platform layer: a device context, where its drawing goes, and the window side's
// way to make one for a window.

#include "platform/drawing/gdi_objects.h"
#include "platform/drawing/window_surfaces.h"

enum class DCKind { Window, Memory };

struct HDC__ {
    DCKind Kind = DCKind::Memory;
    HWND Window = 0;                // a window DC's window
    BitmapObject* Bitmap = nullptr; // a memory DC's bitmap (the stock 1x1 one at first)
    BrushObject* Brush = nullptr;
    PaletteObject* Palette = nullptr;
    int Mode = R2_COPYPEN;
    // A window DC draws only inside this rectangle (the paint DC: the area being repainted).
    bool Clipped = false;
    RECT Clip{0, 0, 0, 0};
};

// Where a DC's drawing goes: the pixels and the area they may change.
struct DrawTarget {
    DeviceSurface* Surface = nullptr; // null: the DC draws nowhere (its window is gone)
    RECT Bounds{0, 0, 0, 0};
};

inline RECT ClipRect(const RECT& a, const RECT& b) {
    RECT clipped{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                 a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (clipped.right < clipped.left) {
        clipped.right = clipped.left;
    }
    if (clipped.bottom < clipped.top) {
        clipped.bottom = clipped.top;
    }
    return clipped;
}

inline DrawTarget TargetOf(HDC dc) {
    DrawTarget target;
    target.Surface = dc->Kind == DCKind::Memory ? &dc->Bitmap->Surface : WindowSurface(dc->Window);
    if (target.Surface != nullptr) {
        target.Bounds = {0, 0, target.Surface->Width, target.Surface->Height};
        if (dc->Clipped) {
            target.Bounds = ClipRect(target.Bounds, dc->Clip);
        }
    }
    return target;
}

// A window DC's drawing is shown once per drawing call, for the area it touched.
inline void Touched(HDC dc, const RECT& area) {
    if (dc->Kind == DCKind::Window && area.right > area.left && area.bottom > area.top) {
        SurfaceChanged(dc->Window, area);
    }
}

// Limits the drawing of a window DC to an area of its surface (the paint DC).
void SetWindowDCClip(HDC dc, const RECT& clip);

// A device context that draws into a window's surface (GetDC, and the paint context).
HDC MakeWindowDC(HWND window);
