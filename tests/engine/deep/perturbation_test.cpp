#include "engine/deep/deep_point_colors.h"
#include "tests/engine/deep/brute_force.h"
#include "tests/engine/deep/deep_test_views.h"

#include <gtest/gtest.h>
#include <ostream>

// Deep views of the formula types without a complex function, counted by perturbation and by
// the brute-force reference. Each view has detail (many different counts), and together they
// take every path: doubles and wide exponents, a reference that escapes before the limit and one
// that never does, pixels that must rebase (the minibrot seen from outside it), the tables.

namespace {

struct PerturbedView {
    const char* Name;
    int Type;
    PlanePlace (*Place)(int bits);
    const char* Extent;
    double OffsetX; // pixels
    double OffsetY;
    int32_t Limit;
    int Width;
    int Height;
    DeepMethod Method;
};

std::ostream& operator<<(std::ostream& os, const PerturbedView& v) {
    return os << v.Name;
}

} // namespace

// gtest finds it beside the enum.
void PrintTo(DeepMethod m, std::ostream* os) {
    *os << (m == DeepMethod::Perturbation
                ? "Perturbation"
                : (m == DeepMethod::PerturbationWideExp ? "PerturbationWideExp" : "Direct"));
}

namespace {

PlanePlace Seahorse(int bits) {
    return PlaceFromText("-0.743643887037158704752191506114774",
                         "0.131825904205311970493132056385139", bits);
}
PlanePlace Period135(int bits) {
    return PlaceFromText(Period135Re, Period135Im, bits);
}
PlanePlace Period401(int bits) {
    return PlaceFromText(Period401Re, Period401Im, bits);
}

constexpr DeepMethod Doubles = DeepMethod::Perturbation;
constexpr DeepMethod Wide = DeepMethod::PerturbationWideExp;

// Offsets of about a third of a pixel keep the reference pixel off the tip itself (see
// ViewAround); the minibrots seen from outside have their centres 19 and 9 pixels off the nuclei.
const PerturbedView Views[] = {
    {"MandelSeahorse1e20", 0, Seahorse, "1e-20", 0, 0, 10000, 48, 36, Doubles},
    {"MandelTip1e20", 0, MandelTip, "1e-20", 0.31, 0.27, 5000, 64, 48, Doubles},
    {"MandelTip1e100", 0, MandelTip, "1e-100", 0.31, 0.27, 5000, 64, 48, Doubles},
    {"MandelOffTheSet1e50", 0, MandelTip, "1e-50", 7.3, -5.1, 5000, 64, 48, Doubles},
    // A reference that escapes after 53 updates while most pixels go on for hundreds more: many
    // pixels reach the reference's end with z farther from the start than dz is long, so only
    // the rule that rebases at the end keeps them on their own orbits.
    {"MandelReferenceEscapesEarly1e20", 0, MandelTip, "1e-20", -20.3, 15.1, 2000, 32, 24, Doubles},
    {"MandelTip1e300", 0, MandelTip, "1e-300", 0.31, 0.27, 5000, 48, 36, Wide},
    {"MandelTip1e320", 0, MandelTip, "1e-320", 0.31, 0.27, 5000, 48, 36, Wide},
    {"MandelTip1e1000", 0, MandelTip, "1e-1000", 0.31, 0.27, 10000, 32, 24, Wide},
    {"MandelMinibrot1e100", 0, Period135, "1e-100", 0, 0, 5000, 64, 48, Doubles},
    {"MandelMinibrotFromOutside1e100", 0, Period135, "1e-100", 19, 0, 5000, 64, 48, Doubles},
    {"MandelMinibrot1e300", 0, Period401, "1e-300", 0, 0, 20000, 32, 24, Wide},
    {"MandelMinibrotFromOutside1e300", 0, Period401, "1e-300", 9, 3, 20000, 32, 24, Wide},
    {"Mandel4Tip1e20", 1, Mandel4Tip, "1e-20", 0.31, 0.27, 5000, 48, 36, Doubles},
    {"Mandel4Tip1e100", 1, Mandel4Tip, "1e-100", 0.31, 0.27, 5000, 48, 36, Doubles},
    {"Mandel4Tip1e300", 1, Mandel4Tip, "1e-300", 0.31, 0.27, 5000, 48, 36, Wide},
    {"Mandel4Tip1e1000", 1, Mandel4Tip, "1e-1000", 0.31, 0.27, 5000, 32, 24, Wide},
    {"Mandel4OffTheTip1e100", 1, Mandel4Tip, "1e-100", 9.5, 4.5, 5000, 48, 36, Doubles},
    {"LambdaCycleTip1e20", 3, LambdaCycleTip, "1e-20", 0.31, 0.27, 5000, 48, 36, Doubles},
    {"LambdaCycleTip1e100", 3, LambdaCycleTip, "1e-100", 0.31, 0.27, 5000, 48, 36, Doubles},
    {"LambdaCycleTip1e300", 3, LambdaCycleTip, "1e-300", 0.31, 0.27, 5000, 48, 36, Wide},
    {"LambdaCycleTip1e1000", 3, LambdaCycleTip, "1e-1000", 0.31, 0.27, 5000, 32, 24, Wide},
    {"LambdaOffTheCycleTip1e100", 3, LambdaCycleTip, "1e-100", -6.5, 8.5, 5000, 48, 36, Doubles},
    {"ManowarTip1e20", 6, ManowarTip, "1e-20", 0.31, 0.27, 5000, 48, 36, Doubles},
    {"ManowarTip1e100", 6, ManowarTip, "1e-100", 0.31, 0.27, 5000, 48, 36, Doubles},
    {"ManowarTip1e300", 6, ManowarTip, "1e-300", 0.31, 0.27, 5000, 48, 36, Wide},
    {"ManowarTip1e1000", 6, ManowarTip, "1e-1000", 0.31, 0.27, 5000, 32, 24, Wide},
    {"ManowarOffTheTip1e100", 6, ManowarTip, "1e-100", 5.5, -9.5, 5000, 48, 36, Doubles},
};

class Perturbed : public testing::TestWithParam<PerturbedView> {};

TEST_P(Perturbed, CountsAreTheExactOnesApartFromRoundingAtTheEdges) {
    const PerturbedView& v = GetParam();
    const DeepView view = ViewAround(v.Place, v.Extent, v.OffsetX, v.OffsetY, v.Width, v.Height);
    const DeepFormula formula{v.Type, v.Limit, 0};
    const DeepPointColors colors(view, formula, v.Width, v.Height, nullptr);
    ASSERT_FALSE(colors.Stopped());
    EXPECT_EQ(colors.Method(), v.Method);
    const std::vector<int32_t> got = DeepImage(colors, v.Width, v.Height);
    const std::vector<int32_t> exact = BruteForceImage(view, formula, v.Width, v.Height);
    const CountComparison c = CompareCounts(got, exact, v.Width, v.Height);
    EXPECT_GE(c.Distinct, 8) << "the view has too little detail to test anything";
    EXPECT_LE(c.Mismatches * 100, c.Pixels) << c.Mismatches << " of " << c.Pixels << "\n"
                                            << c.Report;
    EXPECT_EQ(c.BeyondSpread, 0) << c.Report;
}

// Count is const and shared: rows counted on many threads equal every pixel counted alone on
// one, on both number types and every type.
TEST(PerturbedThreads, RowsOnManyThreadsEqualPixelsOneByOne) {
    for (int type : {0, 1, 3, 6}) {
        for (const char* extent : {"1e-100", "1e-1000"}) {
            const DeepView view = ViewAround(MandelTip, extent, 0.31, 0.27, 33, 24);
            const DeepPointColors colors(view, {type, 10000, 0}, 33, 24, nullptr);
            std::vector<int32_t> alone;
            for (int py = 0; py < 24; ++py) {
                for (int px = 0; px < 33; ++px) {
                    alone.push_back(colors.Count(px, py));
                }
            }
            EXPECT_EQ(DeepImage(colors, 33, 24), alone) << type << " at " << extent;
        }
    }
}

// A row may count its pixels several at a time (the lanes of "mandel" in doubles) and must give
// exactly the counts of one pixel after another, on every view of the table: those whose
// reference ends before their pixels do, and those where the tables skip most updates.
TEST(PerturbedRows, RowsEqualPixelsOneByOneOnEveryView) {
    for (const PerturbedView& v : Views) {
        const DeepView view =
            ViewAround(v.Place, v.Extent, v.OffsetX, v.OffsetY, v.Width, v.Height);
        const DeepPointColors colors(view, {v.Type, v.Limit, 0}, v.Width, v.Height, nullptr);
        std::vector<int32_t> alone;
        for (int py = 0; py < v.Height; ++py) {
            for (int px = 0; px < v.Width; ++px) {
                alone.push_back(colors.Count(px, py));
            }
        }
        std::vector<int32_t> rows(alone.size());
        for (int py = 0; py < v.Height; ++py) {
            ASSERT_TRUE(colors.CountRow(0, py, v.Width, rows.data() + py * v.Width));
        }
        EXPECT_EQ(rows, alone) << v.Name;
    }
}

// c = -2 exactly at the reference pixel: its orbit -2, 2, 2, ... has |z|^2 = 4 exactly in
// doubles at every update and never escapes (the count is the first update after which
// |z|^2 > 4), while pixels on its left escape. The extent is a power of two, so that the
// reference pixel's point is -2 exactly.
TEST(PerturbedEscape, AnOrbitOnTheCircleOfRadiusTwoIsNotEscaped) {
    constexpr int Width = 32;
    constexpr int Height = 32;
    constexpr int32_t Limit = 300;
    const int bits = 128;
    const BigFloat extent(0x1p-64, bits);
    const BigFloat spacing(0x1p-69, bits);
    const BigFloat left = BigFloat(-2.0, bits) - spacing * static_cast<long>(Width / 2);
    const BigFloat top = spacing * static_cast<long>(Height / 2);
    const DeepView view = MakeDeepView(left, top, extent, Height);
    const DeepFormula formula{0, Limit, 0};
    const DeepPointColors colors(view, formula, Width, Height, nullptr);
    ASSERT_EQ(colors.Method(), Doubles);
    const std::vector<int32_t> exact = BruteForceImage(view, formula, Width, Height);
    const size_t centre = static_cast<size_t>(Height / 2) * Width + Width / 2;
    ASSERT_EQ(exact[centre], Limit + 1);
    EXPECT_EQ(colors.Count(Width / 2, Height / 2), Limit + 1);
    std::vector<int32_t> alone;
    for (int py = 0; py < Height; ++py) {
        for (int px = 0; px < Width; ++px) {
            alone.push_back(colors.Count(px, py));
        }
    }
    const std::vector<int32_t> rows = DeepImage(colors, Width, Height);
    EXPECT_EQ(rows[centre], Limit + 1);
    EXPECT_EQ(rows, alone);
}

INSTANTIATE_TEST_SUITE_P(DeepViews, Perturbed, testing::ValuesIn(Views),
                         [](const testing::TestParamInfo<PerturbedView>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
