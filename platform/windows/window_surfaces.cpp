/*
 * Gives drawing code a window's pixels and palette by handle, and marks what changed so that it
 * gets presented. An unknown handle yields null, false or 0, or is ignored.
 */
#include "platform/drawing/window_surfaces.h"

#include "platform/windows/window_painting.h"
#include "platform/windows/window_registry.h"

DeviceSurface* WindowSurface(HWND window) {
    WindowRecord* record = LookupWindow(window);
    return record ? &record->Surface : nullptr;
}

bool PutWindowPixel(HWND window, int x, int y, COLORREF value, const RECT* clip) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr) {
        return false;
    }
    DeviceSurface& surface = record->Surface;
    // As unsigned, -1 becomes a huge number, so one comparison rejects both negative and too large
    // coordinates. This check is needed even with a clip, which may reach past the surface.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(surface.Width) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(surface.Height)) {
        return false;
    }
    // Right and bottom are exclusive: a clip from 0 to 10 admits 9 but not 10.
    if (clip != nullptr &&
        (x < clip->left || x >= clip->right || y < clip->top || y >= clip->bottom)) {
        return false;
    }
    surface.At(x, y) = value;
    MarkPixelPresentDue(*record, x, y);
    return true;
}

HPALETTE WindowPalette(HWND window) {
    WindowRecord* record = LookupWindow(window);
    return record ? record->Palette : 0;
}

void SetWindowPalette(HWND window, HPALETTE palette) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Palette == palette) {
        return;
    }
    record->Palette = palette;
    // No pixel value was written, yet the whole surface is marked.
    MarkPresentDue(*record, RECT{0, 0, record->Surface.Width, record->Surface.Height});
}

void SurfaceChanged(HWND window, const RECT& area) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr) {
        return;
    }
    MarkPresentDue(*record, area);
}

void PaletteChanged(HPALETTE palette) {
    // Windows without a palette hold 0, so without this check they would all be marked.
    if (palette == 0) {
        return;
    }
    ForEachWindow([palette](WindowRecord& record) {
        if (record.Palette == palette) {
            MarkPresentDue(record, RECT{0, 0, record.Surface.Width, record.Surface.Height});
        }
    });
}

void PaletteDeleted(HPALETTE palette) {
    ForEachWindow([palette](WindowRecord& record) {
        if (record.Palette == palette) {
            // Goes through SetWindowPalette so that the window is also marked for presenting.
            SetWindowPalette(record.Handle, 0);
        }
    });
}
