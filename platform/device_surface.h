#pragma once

// Inside the platform layer: the pixel store that device contexts draw into, shared by the
// graphics side (device contexts, bitmaps, palettes) and the window side (widgets that
// present a window's surface).

#include "platform/win_api.h"

#include <QImage>
#include <cstdint>
#include <vector>

// A rectangle of device values: palette indices (PALETTEINDEX form) or RGB colours. R2_NOT
// sets or clears SurfaceInvertBit, so drawing an outline twice restores every pixel.
inline constexpr COLORREF SurfaceInvertBit = 0x80000000u;

struct DeviceSurface {
    int Width = 0;
    int Height = 0;
    std::vector<COLORREF> Pixels;  // row-major, Width * Height

    COLORREF At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    COLORREF& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    // Keeps the overlapping pixels; new ones get fill.
    void Resize(int width, int height, COLORREF fill);
};

// --- graphics side (gdi_*.cpp) ---

// The colour (0xRRGGBB) a device value is shown in through a palette (0: no palette; a
// palette index then shows as black).
uint32_t PresentedColor(COLORREF deviceValue, HPALETTE palette);
// The presented colours of an area of a surface, as an image of the area's size.
QImage PresentedImage(const DeviceSurface& surface, const RECT& area, HPALETTE palette);
// A device context that draws into a window's surface (GetDC, and the paint context).
HDC MakeWindowDC(HWND window);

// --- window side (window_*.cpp) ---

// The retained surface of a window's client area; null for a handle that is not a window.
DeviceSurface* WindowSurface(HWND window);
// The palette through which a window's surface is presented (the one last realized there).
HPALETTE WindowPalette(HWND window);
void SetWindowPalette(HWND window, HPALETTE palette);
// The surface changed in this area: present it (at most about 60 times a second while a
// handler works).
void SurfaceChanged(HWND window, const RECT& area);
// The palette's colours changed: present again every window shown through it.
void PaletteChanged(HPALETTE palette);
