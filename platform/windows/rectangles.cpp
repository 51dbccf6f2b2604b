/*
 * Tests, joins and intersects rectangles whose right and bottom edges lie outside them.
 */
#include "platform/windows/rectangles.h"

#include <algorithm>

bool IsRectEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT UnionRect(const RECT& a, const RECT& b) {
    if (IsRectEmpty(a)) {
        return b;
    }
    if (IsRectEmpty(b)) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

RECT IntersectRect(const RECT& a, const RECT& b) {
    RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // {0, 0, 10, 10} and {20, 0, 30, 10} give left 20 and right 10, which becomes all zeros.
    if (IsRectEmpty(result)) {
        return {0, 0, 0, 0};
    }
    return result;
}
