#pragma once

// Inside the platform layer: the invalid part of a window's surface and the Paint that makes
// it valid again, run from the event loop and never while a handler works.

#include "platform/window_record.h"

// The device value the class background erases with.
COLORREF BackgroundValue(const WindowRecord& record);
// Adds an area (device pixels) to what Paint must redo; Erase: clear it with the background.
void InvalidateArea(WindowRecord& record, const RECT& area, bool erase);
// Runs Paint for every window with an invalid area.
void PaintInvalidWindows();
