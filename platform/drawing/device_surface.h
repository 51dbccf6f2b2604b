#pragma once

// Inside the platform layer: the pixel store that device contexts draw into, behind every
// memory bitmap and every window's client area.

#include "platform/win_api.h"

#include <cstdint>
#include <vector>

// A rectangle of device values: palette indices (PALETTEINDEX form) or RGB colours. R2_NOT
// sets or clears SurfaceInvertBit, so drawing an outline twice restores every pixel.
inline constexpr COLORREF SurfaceInvertBit = 0x80000000u;

struct DeviceSurface {
    int Width = 0;
    int Height = 0;
    std::vector<COLORREF> Pixels; // row-major, Width * Height

    COLORREF At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    COLORREF& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    // Keeps the overlapping pixels; new ones get fill.
    void Resize(int width, int height, COLORREF fill);
};
