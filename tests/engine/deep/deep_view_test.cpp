/*
 * Checks when a view counts as deep, how many bits it then needs, and how its numbers are read
 * from text. One table of views drives two tests: the first compares the decision with the
 * expected one, the second takes the views found shallow and measures that doubles really place
 * their pixels well enough. The rest follow the precision as the extent shrinks, and the errors
 * for text that cannot make a view.
 */
#include "engine/deep/deep_view.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The numbers are kept as text because some, such as 1e400 and 1e-1000, are outside doubles' range
// and would be lost before the decision is made. Deep is the expected answer, and Why is shown
// when it is not given.
struct DecisionCase {
    const char* Left;
    const char* Top;
    const char* Extent;
    int Height;
    bool Deep;
    const char* Why;
};

// GoogleTest prints the parameter of a failing case with this, and the wall test below names its
// view with it.
std::ostream& operator<<(std::ostream& os, const DecisionCase& c) {
    return os << c.Left << " " << c.Top << " " << c.Extent << " at " << c.Height << " px";
}

// The wall is a pixel spacing of four units in the last place of the coordinates' magnitude:
// near 0.74 an ulp is 2^-53 (1.1e-16), so four ulps are 4.4e-16.
const DecisionCase Cases[] = {
    {"-2.1", "1.25", "2.5", 300, false, "the first view"},
    {"-0.7463", "0.1102", "0.005", 1080, false, "a zoom doubles render"},
    {"-0.743643887037151", "0.13182590420533", "1e-12", 1000, false, "spacing 1e-15, 9 ulps"},
    {"-0.743643887037151", "0.13182590420533", "1e-13", 1000, true, "spacing 1e-16, under 1 ulp"},
    {"-0.743643887037151", "0.13182590420533", "4e-13", 1000, true, "spacing 4e-16, 3.6 ulps"},
    {"-0.743643887037151", "0.13182590420533", "5e-13", 1000, false, "spacing 5e-16, 4.5 ulps"},
    {"-0.743643887037151", "0.13182590420533", "1e-13", 100, false, "fewer pixels, wider spacing"},
    {"-1.5", "0.001", "5e-13", 1000, true, "near 1.5 an ulp is 2.2e-16: spacing 5e-16 is 2.25"},
    {"-1.5", "0.001", "1e-12", 1000, false, "spacing 1e-15, 4.5 ulps"},
    {"-1.5", "0.001", "3e-12", 1000, false, "spacing 3e-15, 13.5 ulps"},
    {"0", "0", "1e-300", 1000, true, "spacing below doubles' full range (2^-1000)"},
    {"0", "0", "1e-290", 1000, false, "coordinates near 0: doubles still resolve the spacing"},
    {"-0.74", "0.13", "1e-320", 1000, true, "below doubles altogether"},
    {"-0.74", "0.13", "1e-1000", 1000, true, "the extent is not a double"},
    {"-0.74", "0.13", "-1e-13", 1000, true, "a mirrored view, by its size"},
    {"-0.74", "0.13", "-2.5", 300, false, "a mirrored start view"},
    {"1e400", "0", "1", 300, true, "coordinates beyond doubles"},
    {"-0.74", "0.13", "0", 300, false, "no extent: nothing to render"},
    {"-0.74", "0.13", "1e-20", 0, false, "no height: nothing to render"},
};

class DeepDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(DeepDecision, FollowsTheWall) {
    const DecisionCase& c = GetParam();
    const BigFloat left = *BigFloat::FromText(c.Left).Value;
    const BigFloat top = *BigFloat::FromText(c.Top).Value;
    const BigFloat extent = *BigFloat::FromText(c.Extent).Value;
    // The decision rests on extent / Height against the coordinates' size: at -0.7436 and 1000
    // pixels, 4e-13 is deep and 5e-13 is not, while 1e-13 is shallow again at 100 pixels.
    EXPECT_EQ(IsDeepView(left, top, extent, c.Height), c.Deep) << c.Why;
}

INSTANTIATE_TEST_SUITE_P(Views, DeepDecision, testing::ValuesIn(Cases));

// Doubles are the arithmetic of every view they render: in a shallow view each pixel's double
// coordinate is within an eighth of a pixel of its exact point (half an ulp at four ulps or
// more a pixel).
TEST(DeepDecisionWall, ShallowViewsMapEveryPixelWithinAnEighthOfAPixel) {
    for (const DecisionCase& c : Cases) {
        const BigFloat extent = *BigFloat::FromText(c.Extent).Value;
        const BigFloat left = *BigFloat::FromText(c.Left).Value;
        const BigFloat top = *BigFloat::FromText(c.Top).Value;
        // Deep views make no promise about doubles, and a view without height or extent has no
        // spacing to divide by.
        if (IsDeepView(left, top, extent, c.Height) || c.Height <= 0 || extent.IsZero()) {
            continue;
        }
        const double ppu = c.Height / extent.ToDouble();
        const BigFloat spacing = extent.WithPrecision(256) / static_cast<long>(c.Height);
        // A mirrored view has a negative spacing, so the bound is taken from its size.
        const BigFloat eighth = spacing.Abs() / 8L;
        // About eight positions are tried, from the first to near the last: 300 pixels give steps
        // of 42, from 0 to 294. The lower bound of 1 keeps the loop moving when there are fewer
        // than 7 pixels.
        for (int p = 0; p < c.Height; p += std::max(1, c.Height / 7)) {
            // The sum is made in doubles, rounding included, and only then widened; 64 bits hold a
            // double exactly, so the difference from the 256-bit point is the doubles' own error.
            const BigFloat x(left.ToDouble() + p / ppu, 64);
            const BigFloat y(top.ToDouble() - p / ppu, 64);
            EXPECT_TRUE((x - (left.WithPrecision(256) + spacing * static_cast<long>(p))).Abs() <=
                        eighth)
                << c << " column " << p;
            EXPECT_TRUE((y - (top.WithPrecision(256) - spacing * static_cast<long>(p))).Abs() <=
                        eighth)
                << c << " row " << p;
        }
    }
}

TEST(DeepPrecision, GrowsWithTheDepthAndCoversThePixelSpacing) {
    const BigFloat left = *BigFloat::FromText("-0.74").Value;
    const BigFloat top = *BigFloat::FromText("0.13").Value;
    // Each extent is smaller than the one before, so the bits have to rise strictly at every step.
    int previous = 0;
    for (const char* e : {"1e-13", "1e-20", "1e-100", "1e-300", "1e-1000"}) {
        const BigFloat extent = *BigFloat::FromText(e).Value;
        const int bits = DeepPrecisionBits(left, top, extent, 1000);
        EXPECT_GT(bits, previous) << e;
        // At least the bits from the orbit's size (4) down to the spacing, and a margin.
        EXPECT_GE(bits, 3 - (extent / 1000L).Exponent() + 32) << e;
        previous = bits;
    }
}

TEST(DeepViewText, LeftAndTopAreReadAtTheViewsPrecision) {
    const ParsedDeepView v =
        DeepViewFromText("-0.74364388703715870475219150611477",
                         "0.131825904205311970493132056385139", "1e-1000", 480);
    ASSERT_TRUE(v.View) << v.Error;
    // 1e-1000 is about 2^-3322, so fewer bits could not tell apart points one extent from each
    // other near 1.
    EXPECT_GE(v.View->PrecisionBits, 3322);
    EXPECT_GE(v.View->Left.Precision(), v.View->PrecisionBits);
    // The decimal itself, not its rounding to the digits' own 100 or so bits: the two differ far
    // above the pixel spacing.
    const BigFloat coarse = *BigFloat::FromText("-0.74364388703715870475219150611477").Value;
    const BigFloat gap = (v.View->Left - coarse.WithPrecision(v.View->PrecisionBits)).Abs();
    EXPECT_TRUE(gap > *BigFloat::FromText("1e-900").Value);
    EXPECT_EQ(v.View->Left.ToText(), "-0.74364388703715870475219150611477");
}

// Each call spoils one argument and leaves the others valid, so the error has a single name to
// give. An extent of 0 is a proper number and is still refused.
TEST(DeepViewText, RefusesMalformedNumbersAndNamesWhich) {
    EXPECT_NE(DeepViewFromText("x", "0", "1e-20", 100).Error.find("left"), std::string::npos);
    EXPECT_NE(DeepViewFromText("0", "1..2", "1e-20", 100).Error.find("top"), std::string::npos);
    EXPECT_NE(DeepViewFromText("0", "0", "", 100).Error.find("extent"), std::string::npos);
    EXPECT_NE(DeepViewFromText("0", "0", "0", 100).Error.find("extent"), std::string::npos);
}

} // namespace
