#pragma once

// Inside the platform layer: the system colours a window class may name as its background.
// As on the system the program was written for, such a "brush" is the colour number plus one,
// not a graphics object: the layer erases with the colour itself and never selects it.

#include "platform/win_api.h"

HBRUSH SystemColorBrush(int colorIndex);
// The colour index of a system colour brush, or -1 for a real brush.
int SystemColorIndex(HBRUSH brush);
// The colour (a device value) the desktop gives a system colour.
COLORREF SystemColor(int colorIndex);
