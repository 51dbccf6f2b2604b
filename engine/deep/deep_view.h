#pragma once

// A view whose left, top and extent are numbers of any precision, and the one decision of when a
// view needs them.

#include "big_float.h"

#include <optional>
#include <string>
#include <string_view>

struct DeepView {
    BigFloat Left;   // real part at pixel column 0
    BigFloat Top;    // imaginary part at pixel row 0
    BigFloat Extent; // plane height the image's height covers; never 0
    int PrecisionBits = BigFloat::DefaultPrecision; // of the mapping and the reference orbit
};

// Whether doubles cannot render the view at the given image height: the pixel spacing
// |extent| / height is under four units in the last place of the coordinates' magnitude, or
// leaves the range where doubles keep their full precision. See deep_view.cpp for why.
bool IsDeepView(const BigFloat& left, const BigFloat& top, const BigFloat& extent, int height);

// The bits of the mapping and of the reference orbit: the coordinates' magnitude (at least 4,
// the size of any orbit that has not escaped) over the pixel spacing, and a margin of 64 bits.
int DeepPrecisionBits(const BigFloat& left, const BigFloat& top, const BigFloat& extent,
                      int height);

// The view with the precision for the height. The numbers keep the bits they come with, and
// are widened to that precision when they have fewer.
DeepView MakeDeepView(const BigFloat& left, const BigFloat& top, const BigFloat& extent,
                      int height);

struct ParsedDeepView {
    std::optional<DeepView> View;
    std::string Error; // which number was refused and why, when View is empty
};

// The view from decimal text. The extent is read first, so that left and top are read at the
// precision the view needs: a left of 30 digits at an extent of 1e-1000 is then the decimal
// number itself to a thousand digits, not its 100-bit rounding.
ParsedDeepView DeepViewFromText(std::string_view left, std::string_view top,
                                std::string_view extent, int height);
