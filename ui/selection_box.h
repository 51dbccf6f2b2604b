#pragma once

#include "platform/win_api.h"

#include <cstdint>

// The outline a child draws over its image while the user picks the next view. It inverts
// what it covers, so drawing it twice at the same corners leaves the image as it was.
class TSelectionBox final {
public:
    // Takes the hollow stock brush and stores the corners; draws nothing.
    TSelectionBox(int16_t left, int16_t top, int16_t right, int16_t bottom);

    // Erases the outline at the old corners and draws it at the new ones.
    virtual void Reposition(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom);
    // Inverts the outline at the stored corners (client pixels, in any order).
    virtual void Draw(HDC dc);

    HBRUSH Brush;
    int16_t Left;
    int16_t Top;
    int16_t Right;
    int16_t Bottom;
};
