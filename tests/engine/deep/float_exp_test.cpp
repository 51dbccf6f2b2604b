#include "engine/deep/float_exp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

// Numbers with exponents of their own against doubles, at exponents where doubles hold both
// (the results must agree to a rounding or two) and, scaled, far below doubles' range (the same
// mantissas must come out, with the exponent moved).

namespace {

constexpr double Close = 4e-16; // relative, a couple of roundings

void ExpectNear(const ExpComplex& got, DoubleComplex want, int64_t shift) {
    const DoubleComplex g = ExpComplex{got.Re, got.Im, got.E - shift}.ToDouble();
    const double size = std::sqrt(Norm(want));
    EXPECT_NEAR(g.Re, want.Re, Close * size);
    EXPECT_NEAR(g.Im, want.Im, Close * size);
}

TEST(ExpComplexArithmetic, AgreesWithDoublesAtAnyExponent) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> part(-4, 4);
    for (int i = 0; i < 2000; ++i) {
        const DoubleComplex a{part(random), part(random)};
        const DoubleComplex b{part(random), part(random)};
        for (int64_t shift : {int64_t{0}, int64_t{-3000}, int64_t{-1} << 40}) {
            // Both operands moved by shift: the sum moves by shift, the product by twice it.
            const ExpComplex ea = ExpComplex::Of(a.Re, a.Im, shift);
            const ExpComplex eb = ExpComplex::Of(b.Re, b.Im, shift);
            ExpectNear(ea + eb, a + b, shift);
            ExpectNear(ea - eb, a - b, shift);
            ExpectNear(ea * eb, a * b, 2 * shift);
            ExpectNear(Twice(ea), Twice(a), shift);
            const ExpReal n = Norm(ea);
            const ExpReal unshifted{n.M, n.E - 2 * shift};
            EXPECT_NEAR(unshifted.ToDouble(), Norm(a), Close * Norm(a));
        }
    }
}

TEST(ExpComplexArithmetic, ASmallTermBesideALargeOneIsRoundedAwayAsInDoubles) {
    const ExpComplex big = ExpComplex::Of(1.5, -0.25, 0);
    const ExpComplex tiny = ExpComplex::Of(1, 1, -200);
    const ExpComplex sum = big + tiny;
    EXPECT_EQ(sum.ToDouble().Re, 1.5);
    EXPECT_EQ(sum.ToDouble().Im, -0.25);
    const ExpComplex zero{};
    EXPECT_EQ((big + zero).ToDouble().Re, 1.5);
    EXPECT_EQ((zero * big).ToDouble().Re, 0.0);
    EXPECT_EQ((zero + zero).ToDouble().Re, 0.0);
}

// Into doubles exactly as ldexp rounds, at the edges of doubles' range: results that are
// subnormal, the smallest and largest normal ones, and those beyond either end.
TEST(ExpConversion, GivesTheDoubleLdexpGives) {
    const double mantissas[] = {0.5, -0.75, 0.9999999999999999, 0.5000000000000001, -0.6180339887};
    const int64_t exponents[] = {-1100, -1074, -1073, -1060, -1023, -1022, -1021, -1000,
                                 0,     1000,  1021,  1022,  1023,  1024,  1025,  5000};
    for (double m : mantissas) {
        for (int64_t e : exponents) {
            const double want = std::ldexp(m, static_cast<int>(e));
            EXPECT_EQ(ExpReal::Of(m, e).ToDouble(), want) << m << " 2^" << e;
            const DoubleComplex z = ExpComplex::Of(m, m * 0x1p-40, e).ToDouble();
            EXPECT_EQ(z.Re, want) << m << " 2^" << e;
            EXPECT_EQ(z.Im, std::ldexp(m * 0x1p-40, static_cast<int>(e))) << m << " 2^" << e;
        }
    }
}

TEST(ExpRealOrder, ComparesAcrossExponents) {
    const ExpReal a = ExpReal::Of(0.75, -5000);
    const ExpReal b = ExpReal::Of(0.5, -4999);
    const ExpReal c = ExpReal::Of(0.5, 10);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(c < a);
    EXPECT_TRUE(ExpReal{} < a);
    EXPECT_FALSE(a < ExpReal{});
    EXPECT_TRUE(ExpReal::Of(-0.5, 100) < a);
    const ExpReal root = SquareRoot(ExpReal::Of(0.5625, -5001)); // 0.5625 * 2^-5001
    EXPECT_NEAR(root.M * std::pow(2.0, static_cast<double>(root.E + 2500)), std::sqrt(0.5625 * 0.5),
                1e-15);
}

} // namespace
