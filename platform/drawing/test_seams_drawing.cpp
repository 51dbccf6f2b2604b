/*
 * Lets tests read a bitmap's pixel, raw or as shown through a palette; an unknown bitmap or
 * outside position gives CLR_INVALID.
 */
#include "platform/drawing/gdi_objects.h"
#include "platform/drawing/presenting.h"
#include "platform/test_seams.h"

COLORREF TestSeams::BitmapDeviceValue(HBITMAP bitmap, int x, int y) {
    const BitmapObject* held = FindBitmap(bitmap);
    if (held == nullptr || x < 0 || y < 0 || x >= held->Surface.Width ||
        y >= held->Surface.Height) {
        return CLR_INVALID;
    }
    return held->Surface.At(x, y);
}

uint32_t TestSeams::BitmapPresentedColor(HBITMAP bitmap, HPALETTE palette, int x, int y) {
    const COLORREF value = BitmapDeviceValue(bitmap, x, y);
    if (value == CLR_INVALID) {
        return CLR_INVALID;
    }
    // FindPalette gives null for an unknown handle, and palette indices then show as black.
    return PresentedColor(value, FindPalette(palette));
}
