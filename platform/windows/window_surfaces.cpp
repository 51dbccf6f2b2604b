#include "platform/drawing/window_surfaces.h"

#include "platform/windows/window_painting.h"
#include "platform/windows/window_registry.h"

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
            SetWindowPalette(record.Handle, 0);
        }
    });
}
