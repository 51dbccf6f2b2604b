#pragma once

// Inside the platform layer: the colours device values are shown in.

#include "platform/drawing/device_surface.h"

#include <QImage>
#include <cstdint>

// The colour (0xRRGGBB) a device value is shown in through a palette (0: no palette; a
// palette index then shows as black).
uint32_t PresentedColor(COLORREF deviceValue, HPALETTE palette);
// The presented colours of an area of a surface, as an image of the area's size.
QImage PresentedImage(const DeviceSurface& surface, const RECT& area, HPALETTE palette);
