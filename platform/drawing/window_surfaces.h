#pragma once

// Inside the platform layer: what drawing needs of the windows, declared here and defined on
// the window side (windows/window_surfaces.cpp), so that drawing never reaches into the
// window registry.

#include "platform/drawing/device_surface.h"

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
// The palette is being deleted: a window presented through it falls back to no palette.
void PaletteDeleted(HPALETTE palette);
