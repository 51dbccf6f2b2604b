#pragma once

#include "palette_entry.h"

#include <span>

// Entries 0..127 grade escaped points; 128 is the colour of points that reach MaxIterations.
inline constexpr int FractalPaletteSize = 129;

using FractalPalette = std::span<PALETTEENTRY, FractalPaletteSize>;

enum class PaletteScheme { Red, Blue, RedAndBlue, Stripes };

// Each writes all 129 entries with peFlags = PC_RESERVED.
void FillInitialGradient(FractalPalette palette);
void FillScheme(FractalPalette palette, PaletteScheme scheme);
// One cycling step: every entry moves down one place, entry 0 goes to 128.
void RotatePalette(FractalPalette palette);
