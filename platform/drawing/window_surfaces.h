#pragma once

// Inside the platform layer: what drawing needs of the windows, declared here and defined on
// the window side (windows/window_surfaces.cpp), so that drawing never reaches into the
// window registry.

#include "platform/drawing/device_surface.h"

// The retained surface of a window's client area; null for a handle that is not a window.
DeviceSurface* WindowSurface(HWND window);
// SetPixel on a window: puts the device value into pixel (x, y) of the window's surface if it
// lies inside clip (null: anywhere on the surface) and marks it to be presented, with one
// look-up of the window. False when it did not: the window is gone or the pixel lies outside.
bool PutWindowPixel(HWND window, int x, int y, COLORREF value, const RECT* clip);
// The palette through which a window's surface is presented (the one last realized there).
HPALETTE WindowPalette(HWND window);
void SetWindowPalette(HWND window, HPALETTE palette);
// The surface changed in this area: present it (at most about 60 times a second while a
// handler works).
void SurfaceChanged(HWND window, const RECT& area);
// The palette's colours changed: present again every window shown through it.
void PaletteChanged(HPALETTE palette);
// The palette is being deleted: a window presented through it falls back to no palette.
void PaletteDeleted(HPALETTE palette);
