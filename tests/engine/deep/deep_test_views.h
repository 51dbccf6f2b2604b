#pragma once

// What the deep tests share: a view built around a place at a depth, and the comparison of the
// library's counts with the brute-force reference.

#include "engine/deep/deep_point_colors.h"
#include "engine/deep/deep_view.h"
#include "tests/engine/deep/deep_locations.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A view whose pixel (width / 2 + offsetX, height / 2 + offsetY) is at the place: offsets of a
// fraction of a pixel keep the reference pixel off a boundary point that the place sits on
// exactly, larger ones move the view's centre off it.
DeepView ViewAround(const std::function<PlanePlace(int bits)>& place, const char* extent,
                    double offsetX, double offsetY, int width, int height);

struct CountComparison {
    int Pixels = 0;
    int Mismatches = 0;
    int BeyondSpread = 0; // mismatches off by more than the counts around them vary
    int Distinct = 0;     // different exact counts: the view's detail
    std::string Report;   // the first mismatches, for a failure's message
};

// The library's counts against the exact ones. Perturbation and the tables err like rounding in
// doubles does, by a tiny fraction of a pixel, so a count differs only where the counts change
// within that fraction, and then by no more than they vary among the pixels at most
// NeighbourReach away (the spread of their exact counts). A glitch, a block of pixels that
// follow the reference instead of their own orbit, breaks both bounds.
inline constexpr int NeighbourReach = 2;
CountComparison CompareCounts(const std::vector<int32_t>& got, const std::vector<int32_t>& exact,
                              int width, int height);
