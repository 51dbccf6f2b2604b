/*
 * Copies a bitmap's pixels to and from plain bytes, one palette index a byte, row after row with
 * no padding. Both directions stop at the shorter of bitmap and buffer and return the number
 * copied, or 0 on failure.
 */
#include "platform/drawing/gdi_objects.h"

#include <algorithm>

namespace {

// The index of a device value that is a plain palette index up to 255, else -1.
int PaletteByte(COLORREF value) {
    // 0x01000007 gives 7; 0x01000100 gives -1, since its index does not fit in a byte.
    return (value & 0xFFFFFF00u) == PALETTEINDEX(0) ? static_cast<int>(value & 0xFFu) : -1;
}

} // namespace

LONG GetBitmapBits(HBITMAP handle, LONG bytes, void* bits) {
    BitmapObject* bitmap = FindBitmap(handle);
    if (bitmap == nullptr || bytes <= 0 || bits == nullptr) {
        return 0;
    }
    const std::vector<COLORREF>& pixels = bitmap->Surface.Pixels;
    const std::size_t count = std::min(pixels.size(), static_cast<std::size_t>(bytes));
    // Each pixel to be copied is checked before the first is written, so one RGB value among them
    // leaves the buffer untouched.
    for (std::size_t i = 0; i < count; ++i) {
        if (PaletteByte(pixels[i]) < 0) {
            return 0;
        }
    }
    auto* out = static_cast<uint8_t*>(bits);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(PaletteByte(pixels[i]));
    }
    return static_cast<LONG>(count);
}

LONG SetBitmapBits(HBITMAP handle, DWORD bytes, const void* bits) {
    BitmapObject* bitmap = FindBitmap(handle);
    if (bitmap == nullptr || bits == nullptr) {
        return 0;
    }
    std::vector<COLORREF>& pixels = bitmap->Surface.Pixels;
    // With 64 pixels and 16 bytes, the first 16 pixels are set and the rest keep their values.
    const std::size_t count = std::min(pixels.size(), static_cast<std::size_t>(bytes));
    const auto* in = static_cast<const uint8_t*>(bits);
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = PALETTEINDEX(in[i]);
    }
    return static_cast<LONG>(count);
}
