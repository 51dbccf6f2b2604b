/*
 * Places a view so that a chosen point falls on a chosen pixel, and measures how far a computed
 * image strays from an exact one. The comparison separates plain mismatches from those larger than
 * the exact counts nearby vary, and keeps text for a failure's message. Both images hold width *
 * height counts, row by row.
 */
#include "tests/engine/deep/deep_test_views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

DeepView ViewAround(const std::function<PlanePlace(int bits)>& place, const char* extent,
                    double offsetX, double offsetY, int width, int height) {
    const BigFloat e = *BigFloat::FromText(extent).Value;
    const BigFloat one(1.0, BigFloat::DefaultPrecision);
    // The place can only be computed once its precision is chosen, so its coordinates are taken to
    // be of size 1 here.
    const int bits = DeepPrecisionBits(one, one, e, height) + 64;
    const PlanePlace p = place(bits);
    const BigFloat s = e.WithPrecision(bits) / static_cast<long>(height);
    // The centre pixel, rounded down, then the offset from it.
    const double column = std::floor(width / 2.0) + offsetX;
    // With 64 x 48 pixels and offsets 19 and 0, the place lands on column 51, row 24. Rows count
    // downwards, so top is above the place.
    const double row = std::floor(height / 2.0) + offsetY;
    const BigFloat left = p.Re - s * column;
    const BigFloat top = p.Im + s * row;
    return MakeDeepView(left, top, e, height);
}

CountComparison CompareCounts(const std::vector<int32_t>& got, const std::vector<int32_t>& exact,
                              int width, int height) {
    CountComparison c;
    c.Pixels = width * height;
    c.Distinct = static_cast<int>(std::set<int32_t>(exact.begin(), exact.end()).size());
    std::ostringstream report;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (got[i] == exact[i]) {
                continue;
            }
            ++c.Mismatches;
            int32_t lo = exact[i];
            int32_t hi = exact[i];
            // The window is cut off at the image's edges, so a corner pixel is judged by 3 x 3
            // counts.
            for (int yy = std::max(0, y - NeighbourReach);
                 yy <= std::min(height - 1, y + NeighbourReach); ++yy) {
                for (int xx = std::max(0, x - NeighbourReach);
                     xx <= std::min(width - 1, x + NeighbourReach); ++xx) {
                    lo = std::min(lo, exact[static_cast<size_t>(yy) * width + xx]);
                    hi = std::max(hi, exact[static_cast<size_t>(yy) * width + xx]);
                }
            }
            // With 90 exact and 80 to 95 around it the spread is 15: a count of 105 is still
            // within it, 106 is beyond.
            const bool outside = std::abs(got[i] - exact[i]) > hi - lo;
            c.BeyondSpread += outside ? 1 : 0;
            if (c.Mismatches <= 12) {
                report << "(" << x << "," << y << ") " << got[i] << " for " << exact[i]
                       << (outside ? " beyond " : " within ") << "the spread of [" << lo << ","
                       << hi << "]\n";
            }
        }
    }
    c.Report = report.str();
    return c;
}
