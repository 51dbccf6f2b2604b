#pragma once

// The tests' own reference for deep views: every pixel iterated directly in MPFR at ample
// precision with the type's exact update. Simple and slow on purpose; it shares no code with
// the library but BigFloat, so a fault in the perturbation, the tables or the library's
// multiple-precision functions shows up as a difference.

#include "engine/deep/deep_point_colors.h"
#include "engine/deep/deep_view.h"

#include <cstdint>
#include <vector>

// The count of c = cre + cim i, at the given precision.
int32_t BruteForceCount(const DeepFormula& formula, mpfr_srcptr cre, mpfr_srcptr cim, int bits);

// The counts of a width x height image, row by row, at the view's precision plus extraBits, on
// all cores.
std::vector<int32_t> BruteForceImage(const DeepView& view, const DeepFormula& formula, int width,
                                     int height, int extraBits = 64);

// The counts of the library, a row at a time (CountRow), on all cores.
std::vector<int32_t> DeepImage(const DeepPointColors& colors, int width, int height);
