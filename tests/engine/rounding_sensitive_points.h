#pragma once

// Pixels of the default view (-2.1 + 1.25i at the top left, 300 pixels high) where rounding
// changes a count within 500 updates: a regrouped sum or a differently formed square gives
// another count there. (a + b)(a - b) for a^2 - b^2 changes mandel and mandel4, x + (pa + t)
// changes manowar (pixel 231,150 is -0.175 + 0i). A grid of the plane misses them all.

#include "engine/fractal_params.h"

#include <cstdint>
#include <utility>

inline constexpr std::pair<int16_t, int16_t> RoundingSensitivePixels[] = {
    {186, 84}, {137, 119}, {137, 181}, {158, 133}, {158, 167}, {230, 223}, {231, 150}};

inline PlanePoint RoundingSensitivePoint(const std::pair<int16_t, int16_t>& pixel) {
    return PixelToPoint(-2.1, 1.25, PixelsPerUnitFor(300, 2.5), pixel.first, pixel.second);
}
