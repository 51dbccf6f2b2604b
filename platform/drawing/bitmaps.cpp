#include "platform/drawing/gdi_objects.h"
#include "platform/test_seams.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

bool BitmapFailure = false;
std::size_t BitmapPixelLimit = 0;
std::size_t BitmapMemoryLimit = 0;

// Pixel coordinates are 16-bit: no bitmap is wider or higher than a coordinate reaches.
constexpr int MaxBitmapSide = 32767;

} // namespace

void TestSeams::SetBitmapFailure(bool fail) {
    BitmapFailure = fail;
}

void TestSeams::SetBitmapPixelLimit(std::size_t pixels) {
    BitmapPixelLimit = pixels;
}

void TestSeams::SetBitmapMemoryLimit(std::size_t pixels) {
    BitmapMemoryLimit = pixels;
}

// Every bitmap holds device values, whatever DC it is made for: a memory DC is compatible
// with the screen, not with the bitmap it happens to hold.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (BitmapFailure || width < 0 || height < 0 || width > MaxBitmapSide ||
        height > MaxBitmapSide) {
        return 0;
    }
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (BitmapPixelLimit != 0 && pixels > BitmapPixelLimit) {
        return 0;
    }
    if (BitmapMemoryLimit != 0 && LiveBitmapPixels() + pixels > BitmapMemoryLimit) {
        return 0;
    }
    try {
        auto bitmap = std::make_unique<BitmapObject>();
        bitmap->Surface.Resize(width, height, RGB(0, 0, 0));
        return AddObject(std::move(bitmap));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
