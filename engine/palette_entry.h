#pragma once

#include <cstdint>

inline constexpr uint8_t PC_RESERVED = 1; // the entry may be animated

struct PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};
