#include "deep_view.h"

#include <algorithm>

// When is a view deep?
//
// Doubles map pixel (px, py) to LeftX + px / PixelsPerUnit. That is exact enough while the
// pixel spacing s = |extent| / height is several units in the last place (ulps) of the
// coordinates: each coordinate is then rounded by at most half an ulp, an eighth of a pixel or
// less at four ulps, and neighbouring pixels stay distinct and evenly spaced. Below that they
// snap to the double grid (at one ulp every pixel is off by up to half a pixel, and below it
// neighbours merge), so the image turns blocky: the view is deep. The wall is therefore
//
//     s < 4 ulp(M),  M = max(|left|, |top|, |top - extent|),
//
// where ulp(M) = 2^(e - 53) for 2^(e-1) <= M < 2^e. The right edge, left + width * s, is not
// known here; at the wall it lies within a relative 1e-12 of the left edge, so it changes M by
// at most a crossing into the next power of two (a factor of 2 in the ulp). Leaving it out can
// only call a view shallow that is just at the wall, never a shallow view deep.
//
// The second wall is the range of doubles: PixelsPerUnit = height / extent overflows, and
// spacings lose bits to subnormal numbers, near 1e-308. Spacings below 2^-1000 (about 1e-301)
// are deep whatever the coordinates; only views centred within 1e-290 or so of 0 get there
// before the first wall. Numbers beyond the largest double are deep as well, as doubles cannot
// hold them; a view that doubles do hold, however large, is drawn with doubles as it always
// was.
//
// A view with a zero or non-finite extent, or no height, is nothing to render: not deep.

namespace {

constexpr int CompareBits = 64;

BigFloat Spacing(const BigFloat& extent, int height) {
    return extent.Abs().WithPrecision(std::max(CompareBits, extent.Precision())) /
           static_cast<long>(height);
}

BigFloat CoordinateMagnitude(const BigFloat& left, const BigFloat& top, const BigFloat& extent) {
    const BigFloat bottom = top - extent;
    return std::max({left.Abs(), top.Abs(), bottom.Abs()});
}

} // namespace

bool IsDeepView(const BigFloat& left, const BigFloat& top, const BigFloat& extent, int height) {
    if (height <= 0 || extent.IsZero() || !extent.IsFinite() || !left.IsFinite() ||
        !top.IsFinite()) {
        return false;
    }
    const BigFloat s = Spacing(extent, height);
    if (s.Exponent() <= -1000) {
        return true;
    }
    const BigFloat m = CoordinateMagnitude(left, top, extent);
    // 2^1024 is the first power of two past the largest double.
    if (m.Exponent() > 1024 || extent.Abs().Exponent() > 1024) {
        return true;
    }
    if (m.IsZero()) {
        return false;
    }
    // 4 ulp(M) = 2^(e - 51).
    BigFloat wall(1.0, CompareBits);
    mpfr_mul_2si(wall.Get(), wall.Get(), m.Exponent() - 51, MPFR_RNDN);
    return s < wall;
}

int DeepPrecisionBits(const BigFloat& left, const BigFloat& top, const BigFloat& extent,
                      int height) {
    const BigFloat s = Spacing(extent, std::max(height, 1));
    const long magnitude =
        std::max({CoordinateMagnitude(left, top, extent).Exponent(), extent.Abs().Exponent(), 3L});
    const long bits = magnitude - s.Exponent() + 64;
    return static_cast<int>(std::clamp<long>(bits, 64, 1L << 28));
}

DeepView MakeDeepView(const BigFloat& left, const BigFloat& top, const BigFloat& extent,
                      int height) {
    const int bits = DeepPrecisionBits(left, top, extent, height);
    auto widened = [bits](const BigFloat& v) {
        return v.Precision() >= bits ? v : v.WithPrecision(bits);
    };
    return DeepView{widened(left), widened(top), widened(extent), bits};
}

ParsedDeepView DeepViewFromText(std::string_view left, std::string_view top,
                                std::string_view extent, int height) {
    ParsedDeepView result;
    ParsedBigFloat e = BigFloat::FromText(extent);
    if (!e.Value) {
        result.Error = "extent: " + e.Error;
        return result;
    }
    if (e.Value->IsZero()) {
        result.Error = "extent: must not be 0";
        return result;
    }
    // The magnitude of the coordinates only adds a few bits; read them once at the extent's
    // need plus their own digits, then take the view's precision from the values read.
    const BigFloat one(1.0, BigFloat::DefaultPrecision);
    const int bits = DeepPrecisionBits(one, one, *e.Value, height);
    ParsedBigFloat l = BigFloat::FromText(left, bits + BigFloat::PrecisionForText(left));
    if (!l.Value) {
        result.Error = "left: " + l.Error;
        return result;
    }
    ParsedBigFloat t = BigFloat::FromText(top, bits + BigFloat::PrecisionForText(top));
    if (!t.Value) {
        result.Error = "top: " + t.Error;
        return result;
    }
    result.View = MakeDeepView(*l.Value, *t.Value, *e.Value, height);
    return result;
}
