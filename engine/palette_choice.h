#pragma once

// The colours a palette shows: the start gradient or one of the four schemes, then cycled.

#include "fractal_palette.h"

#include <cstdint>

enum class PaletteChoice { Start, Red, Blue, RedAndBlue, Stripes };

inline constexpr int PaletteChoiceCount = 5;

// The names pictures and vortilux-render give them, in the order of PaletteChoice.
inline constexpr const char* PaletteChoiceNames[PaletteChoiceCount] = {"start", "red", "blue",
                                                                       "redblue", "stripes"};

// The scheme a palette command writes; Start has none (a new child's gradient).
PaletteChoice ChoiceOf(PaletteScheme scheme);

// Writes the choice's entries, then rotation cycling steps (129 steps come back to the start,
// so only rotation modulo 129 is stepped).
void FillPalette(FractalPalette palette, PaletteChoice choice, int64_t rotation);
