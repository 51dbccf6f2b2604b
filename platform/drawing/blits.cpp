#include "platform/drawing/device_contexts.h"

#include <algorithm>
#include <cstring>

// Copies device values as they are (palette indices stay indices, inverted pixels stay
// inverted). Only the part that lies inside the source and inside the destination's drawing
// area is copied. Source and destination may be the same surface.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    if (rop != SRCCOPY || width < 0 || height < 0 || !IsLiveDC(dest) || !IsLiveDC(source)) {
        return FALSE;
    }
    const DrawTarget to = TargetOf(dest);
    const DrawTarget from = TargetOf(source);
    if (to.Surface == nullptr || from.Surface == nullptr) {
        return FALSE;
    }
    // The copy in destination coordinates, cut to the source and then to the destination
    // (in 64 bits: the arguments may be anything).
    using Wide = long long;
    const Wide shiftX = Wide{x} - sourceX;
    const Wide shiftY = Wide{y} - sourceY;
    const Wide left = std::max({Wide{x}, shiftX, Wide{to.Bounds.left}});
    const Wide top = std::max({Wide{y}, shiftY, Wide{to.Bounds.top}});
    const Wide right =
        std::min({Wide{x} + width, shiftX + from.Surface->Width, Wide{to.Bounds.right}});
    const Wide bottom =
        std::min({Wide{y} + height, shiftY + from.Surface->Height, Wide{to.Bounds.bottom}});
    if (right <= left || bottom <= top) {
        return TRUE;
    }
    // Inside both surfaces now, so every value fits an int.
    const RECT area{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom)};
    const int rowLength = area.right - area.left;
    const auto copyRow = [&](int row) {
        std::memmove(
            &to.Surface->At(area.left, row),
            &from.Surface->At(static_cast<int>(area.left - shiftX), static_cast<int>(row - shiftY)),
            sizeof(COLORREF) * static_cast<std::size_t>(rowLength));
    };
    // Within one surface, rows moving down are copied from the bottom up.
    if (to.Surface == from.Surface && shiftY > 0) {
        for (int row = area.bottom - 1; row >= area.top; --row) {
            copyRow(row);
        }
    } else {
        for (int row = area.top; row < area.bottom; ++row) {
            copyRow(row);
        }
    }
    Touched(dest, area);
    return TRUE;
}
