#pragma once

// Inside the platform layer: rectangles in the platform's convention (right and bottom
// excluded), as the window side keeps invalid and changed areas.

#include "platform/win_api.h"

bool IsRectEmpty(const RECT& rect);
// The smallest rectangle holding both; an empty one adds nothing.
RECT UnionRect(const RECT& a, const RECT& b);
RECT IntersectRect(const RECT& a, const RECT& b);
