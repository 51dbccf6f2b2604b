#include "engine/complex_function.h"
#include "engine/iterate.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <numbers>
#include <ostream>
#include <string>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(NameLists, HoldTheNamesInListOrder) {
    const char* const functions[] = {"sin",    "sinh", "cos", "cosh", "tan",   "tanh", "cotan",
                                     "cotanh", "exp",  "log", "sqr",  "recip", "ident"};
    ASSERT_EQ(std::size(functions), static_cast<size_t>(FunctionCount));
    for (int i = 0; i < FunctionCount; ++i) {
        EXPECT_STREQ(FunctionNames[i], functions[i]) << "index " << i;
    }
    const char* const types[] = {"mandel",      "mandel4",     "mandelfn", "mandellambda",
                                 "madelfn+exp", "manfn+zsqrd", "manowar"};
    ASSERT_EQ(std::size(types), static_cast<size_t>(FractalTypeCount));
    for (int i = 0; i < FractalTypeCount; ++i) {
        EXPECT_STREQ(FractalTypeNames[i], types[i]) << "index " << i;
    }
}

TEST(CurrentFunction, StartsAsTheFirstEntry) {
    EXPECT_EQ(CurrentFunction, FunctionTable[0]);
}

// Each name's function, written from real functions, so that the table is checked against
// something other than what it calls.
const std::map<std::string, std::function<Complex(Complex)>>& ByName() {
    static const std::map<std::string, std::function<Complex(Complex)>> byName = {
        {"sin",
         [](Complex z) {
             return Complex{std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
         }},
        {"sinh",
         [](Complex z) {
             return Complex{std::sinh(z.re) * std::cos(z.im), std::cosh(z.re) * std::sin(z.im)};
         }},
        {"cos",
         [](Complex z) {
             return Complex{std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
         }},
        {"cosh",
         [](Complex z) {
             return Complex{std::cosh(z.re) * std::cos(z.im), std::sinh(z.re) * std::sin(z.im)};
         }},
        {"tan",
         [](Complex z) {
             const double d = std::cos(2 * z.re) + std::cosh(2 * z.im);
             return Complex{std::sin(2 * z.re) / d, std::sinh(2 * z.im) / d};
         }},
        {"tanh",
         [](Complex z) {
             const double d = std::cosh(2 * z.re) + std::cos(2 * z.im);
             return Complex{std::sinh(2 * z.re) / d, std::sin(2 * z.im) / d};
         }},
        {"cotan",
         [](Complex z) {
             const double d = std::cosh(2 * z.im) - std::cos(2 * z.re);
             return Complex{std::sin(2 * z.re) / d, -std::sinh(2 * z.im) / d};
         }},
        {"cotanh",
         [](Complex z) {
             const double d = std::cosh(2 * z.re) - std::cos(2 * z.im);
             return Complex{std::sinh(2 * z.re) / d, -std::sin(2 * z.im) / d};
         }},
        {"exp",
         [](Complex z) {
             return Complex{std::exp(z.re) * std::cos(z.im), std::exp(z.re) * std::sin(z.im)};
         }},
        {"log",
         [](Complex z) {
             return Complex{0.5 * std::log(z.re * z.re + z.im * z.im), std::atan2(z.im, z.re)};
         }},
        {"sqr",
         [](Complex z) {
             const double r = std::sqrt(std::sqrt(z.re * z.re + z.im * z.im));
             const double h = std::atan2(z.im, z.re) / 2;
             return Complex{r * std::cos(h), r * std::sin(h)};
         }},
        {"recip",
         [](Complex z) {
             const double n = z.re * z.re + z.im * z.im;
             return Complex{z.re / n, -z.im / n};
         }},
        {"ident", [](Complex z) { return z; }},
    };
    return byName;
}

TEST(FunctionTable, EveryEntryIsTheFunctionItsNameSays) {
    // Points off the axes, where no two of the thirteen functions agree.
    const Complex samples[] = {{0.7, -0.4}, {-1.3, 0.9}, {0.2, 1.1}};
    for (int i = 0; i < FunctionCount; ++i) {
        const auto& expected = ByName().at(FunctionNames[i]);
        for (const Complex z : samples) {
            const Complex got = FunctionTable[i](z);
            const Complex want = expected(z);
            const double tolerance = 1e-14 * (1 + std::abs(want.re) + std::abs(want.im));
            EXPECT_NEAR(got.re, want.re, tolerance) << FunctionNames[i] << " at " << z.re;
            EXPECT_NEAR(got.im, want.im, tolerance) << FunctionNames[i] << " at " << z.re;
        }
    }
}

ComplexFunction Named(const char* name) {
    for (int i = 0; i < FunctionCount; ++i) {
        if (std::string(name) == FunctionNames[i]) {
            return FunctionTable[i];
        }
    }
    ADD_FAILURE() << "no function " << name;
    return nullptr;
}

// Exact results: the arithmetic of these functions is fixed, not left to a library.
struct Exact {
    const char* Name;
    Complex In;
    Complex Out;
};

void PrintTo(const Exact& e, std::ostream* os) {
    *os << e.Name << "(" << e.In.re << ", " << e.In.im << ")";
}

class ExactValue : public testing::TestWithParam<Exact> {};

TEST_P(ExactValue, IsTheConventionsResultToTheLastBit) {
    const Exact& e = GetParam();
    const Complex got = Named(e.Name)(e.In);
    EXPECT_EQ(got.re, e.Out.re);
    EXPECT_EQ(got.im, e.Out.im);
    EXPECT_EQ(std::signbit(got.im), std::signbit(e.Out.im)) << "sign of the imaginary part";
}

const Exact ExactCases[] = {
    // arg is atan2 in (-pi, pi], arg 0 = 0, |z| = sqrt(re^2 + im^2).
    {"log", {1, 0}, {0, 0}},
    {"log", {-1, 0}, {0, Pi}},
    {"log", {-1, -0.0}, {0, Pi}}, // -0 on the negative axis still gives +pi, inside the range
    {"log", {0, 1}, {0, Pi / 2}},
    {"log", {0, -2}, {std::log(2.0), -Pi / 2}},
    {"log", {3, 4}, {std::log(5.0), std::atan2(4.0, 3.0)}},
    {"log", {0, 0}, {-Inf, 0}},
    {"log", {-0.0, -0.0}, {-Inf, 0}},
    {"log", {1e200, 0}, {Inf, 0}},   // re^2 overflows: no rescaling as hypot would do
    {"log", {1e-200, 0}, {-Inf, 0}}, // re^2 underflows to 0
    // The root, never the square.
    {"sqr", {4, 0}, {2, 0}},
    {"sqr", {0, 0}, {0, 0}},
    {"sqr", {-0.0, 0}, {0, 0}},
    {"sqr", {-4, 0}, {2 * std::cos(Pi / 2), 2}},
    {"sqr", {-4, -0.0}, {2 * std::cos(Pi / 2), 2}},
    {"sqr", {0, 2}, {std::sqrt(2.0) * std::cos(Pi / 4), std::sqrt(2.0) * std::sin(Pi / 4)}},
    {"sqr", {-0.25, 0}, {0.5 * std::cos(Pi / 2), 0.5}},
    // w.re / |w|^2 and -w.im / |w|^2.
    {"recip", {3, 4}, {3.0 / 25.0, -4.0 / 25.0}},
    {"recip", {0, 2}, {0, -0.5}},
    {"recip", {1e200, 0}, {0, -0.0}}, // |w|^2 overflows, so the quotient is 0
    {"ident", {-1.5, 2.25}, {-1.5, 2.25}},
};

INSTANTIATE_TEST_SUITE_P(Conventions, ExactValue, testing::ValuesIn(ExactCases));

TEST(FunctionTable, NonFiniteValuesComeOutAsValues) {
    // 0 / 0 in every part: the reciprocal of 0, and of tan 0 and tanh 0.
    for (const char* name : {"recip", "cotan", "cotanh"}) {
        const Complex w = Named(name)({0, 0});
        EXPECT_TRUE(std::isnan(w.re)) << name;
        EXPECT_TRUE(std::isnan(w.im)) << name;
    }
    EXPECT_TRUE(std::isinf(Named("exp")({1000, 0}).re));
    // |z| of 1e200 overflows, so its root is infinite and the imaginary part inf * sin 0 = NaN.
    const Complex big = Named("sqr")({1e200, 0});
    EXPECT_EQ(big.re, Inf);
    EXPECT_TRUE(std::isnan(big.im));
    const Complex nan = Named("sqr")({std::numeric_limits<double>::quiet_NaN(), 0});
    EXPECT_TRUE(std::isnan(nan.re));
}

// The root of a point stays in the right half-plane and squares back to the point: the square
// would land somewhere else entirely.
TEST(FunctionTable, SqrIsThePrincipalRoot) {
    const Complex samples[] = {{9, 0}, {-9, 0}, {3, 4}, {-3, -4}, {0.25, -1}, {-2, 1e-300}};
    for (const Complex z : samples) {
        const Complex r = Named("sqr")(z);
        EXPECT_GE(r.re, 0) << z.re << "," << z.im;
        const Complex back = r * r;
        const double scale = std::sqrt(NormSquared(z));
        EXPECT_NEAR(back.re, z.re, 1e-15 * scale) << z.re << "," << z.im;
        EXPECT_NEAR(back.im, z.im, 1e-15 * scale) << z.re << "," << z.im;
    }
}

} // namespace
