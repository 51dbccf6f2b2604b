#include "platform/drawing/device_contexts.h"

namespace {

HDC NewDC(DCKind kind, HWND window) {
    auto dc = std::make_unique<HDC__>();
    dc->Kind = kind;
    dc->Window = window;
    dc->Bitmap = kind == DCKind::Memory ? StockBitmap() : nullptr;
    dc->Brush = StockWhiteBrush();
    dc->Palette = StockPalette();
    return AddDC(std::move(dc));
}

// What a DC held is free to be deleted once the DC is gone.
void FreeDC(HDC dc) {
    if (dc->Bitmap != nullptr) {
        dc->Bitmap->SelectedInto = 0;
    }
    --dc->Brush->Selections;
    --dc->Palette->Selections;
    ForgetDC(dc);
}

HGDIOBJ SelectBitmap(HDC dc, BitmapObject* bitmap) {
    if (dc->Kind != DCKind::Memory) {
        return 0; // a window DC draws into its window, never into a bitmap
    }
    if (bitmap == dc->Bitmap) {
        return bitmap;
    }
    const bool stock = bitmap == StockBitmap();
    if (!stock && bitmap->SelectedInto != 0) {
        return 0; // a bitmap can be in one DC at a time
    }
    BitmapObject* replaced = dc->Bitmap;
    replaced->SelectedInto = 0;
    if (!stock) {
        bitmap->SelectedInto = dc;
    }
    dc->Bitmap = bitmap;
    return replaced;
}

HGDIOBJ SelectBrush(HDC dc, BrushObject* brush) {
    BrushObject* replaced = dc->Brush;
    --replaced->Selections;
    ++brush->Selections;
    dc->Brush = brush;
    return replaced;
}

} // namespace

HDC MakeWindowDC(HWND window) {
    if (WindowSurface(window) == nullptr) {
        return 0;
    }
    return NewDC(DCKind::Window, window);
}

HDC GetDC(HWND window) {
    return MakeWindowDC(window);
}

int ReleaseDC(HWND window, HDC dc) {
    if (!IsLiveDC(dc) || dc->Kind != DCKind::Window || dc->Window != window) {
        return 0;
    }
    FreeDC(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC reference) {
    if (reference != 0 && !IsLiveDC(reference)) {
        return 0;
    }
    return NewDC(DCKind::Memory, 0);
}

BOOL DeleteDC(HDC dc) {
    // A window's DC goes back with ReleaseDC.
    if (!IsLiveDC(dc) || dc->Kind != DCKind::Memory) {
        return FALSE;
    }
    FreeDC(dc);
    return TRUE;
}

// Bitmaps (memory DCs only) and brushes; palettes go through SelectPalette.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!IsLiveDC(dc)) {
        return 0;
    }
    if (BitmapObject* bitmap = FindBitmap(object)) {
        return SelectBitmap(dc, bitmap);
    }
    if (BrushObject* brush = FindBrush(object)) {
        return SelectBrush(dc, brush);
    }
    return 0;
}

int SetROP2(HDC dc, int mode) {
    if (!IsLiveDC(dc) || (mode != R2_COPYPEN && mode != R2_NOT)) {
        return 0;
    }
    const int replaced = dc->Mode;
    dc->Mode = mode;
    return replaced;
}

void SetWindowDCClip(HDC dc, const RECT& clip) {
    if (IsLiveDC(dc) && dc->Kind == DCKind::Window) {
        dc->Clipped = true;
        dc->Clip = clip;
    }
}
