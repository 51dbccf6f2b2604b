/*
 * Gives drawing code the surface and palette behind a window handle, and marks windows for
 * presenting when their pixels or colours change. An unknown handle yields null or is ignored.
 */
#include "platform/device_surface.h"
#include "platform/window_presenting.h"
#include "platform/window_record.h"

DeviceSurface* WindowSurface(HWND window) {
    WindowRecord* record = LookupWindow(window);
    return record ? &record->Surface : nullptr;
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
    // Windows without a palette hold 0 too, and would all match.
    if (palette == 0) {
        return;
    }
    ForEachWindow([palette](WindowRecord& record) {
        if (record.Palette == palette) {
            // New colours can alter pixels anywhere without a drawing call, so the whole surface
            // is due.
            MarkPresentDue(record, RECT{0, 0, record.Surface.Width, record.Surface.Height});
        }
    });
}
