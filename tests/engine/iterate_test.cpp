#include "engine/complex_function.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "tests/engine/rounding_sensitive_points.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

int16_t TypeNamed(std::string_view name) {
    for (int i = 0; i < FractalTypeCount; ++i) {
        if (name == FractalTypeNames[i]) {
            return static_cast<int16_t>(i);
        }
    }
    ADD_FAILURE() << "no formula type " << name;
    return 0;
}

// Through the name list, so that a table whose order differs from the list's shows up here.
ComplexFunction FunctionNamed(std::string_view name) {
    for (int i = 0; i < FunctionCount; ++i) {
        if (name == FunctionNames[i]) {
            return FunctionTable[i];
        }
    }
    ADD_FAILURE() << "no function " << name;
    return nullptr;
}

struct Case {
    const char* Type;
    const char* Function; // nullptr for the types that use none
    double X;
    double Y;
    int32_t MaxIterations;
    int32_t Expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Type << (c.Function ? " with " : "") << (c.Function ? c.Function : "") << " at " << c.X
        << (c.Y < 0 ? "" : "+") << c.Y << "i, limit " << c.MaxIterations;
}

FormulaSettings SettingsFor(const Case& c) {
    return {TypeNamed(c.Type), c.MaxIterations, c.Function ? FunctionNamed(c.Function) : nullptr};
}

class IterateCount : public testing::TestWithParam<Case> {};

TEST_P(IterateCount, IsTheFirstUpdateThatEscapes) {
    const Case& c = GetParam();
    EXPECT_EQ(Iterate(SettingsFor(c), c.X, c.Y), c.Expected);
}

// The escape tests are strict (> 4) for mandel, mandel4 and manowar and not strict (>= 4) for
// the others; several cases land |z|^2 exactly on 4 to tell the two apart.
const Case Cases[] = {
    {"mandel", nullptr, 0, 0, 100, 101},
    {"mandel", nullptr, -2, 0, 100, 101}, // z stays at 2, |z|^2 exactly 4
    {"mandel", nullptr, 1, 0, 100, 2},    // z = 2, then 5
    {"mandel", nullptr, 3, 0, 100, 1},
    {"mandel4", nullptr, 1, 0, 100, 2}, // z = 2 with |z|^2 = 4, then 17
    {"mandel4", nullptr, -1, 0, 100, 101},
    {"mandelfn", "ident", 1, 1, 100, 1}, // z = 2i, |z|^2 exactly 4
    {"mandelfn", "ident", 1, 0, 100, 101},
    {"mandelfn", "sqr", 4, 0, 100, 1},    // z = 4 * sqrt(4) = 8
    {"mandelfn", "sqr", -1, 0, 100, 101}, // z stays on the unit circle
    {"mandelfn", "recip", 0.5, 0, 100, 101},
    {"mandellambda", nullptr, 0, 0, 100, 101},
    {"mandellambda", nullptr, 4, 0, 100, 2}, // z = 1.5, then -7.5
    {"mandellambda", nullptr, 1, 0, 100, 101},
    {"manowar", nullptr, 0, 0, 100, 101},
    {"manowar", nullptr, 1, 0, 100, 1},      // z = (1 + 1) + 1 = 3
    {"manowar", nullptr, -1, 1, 100, 2},     // z = -2 with |z|^2 = 4, then 2 + 2i
    {"madelfn+exp", "ident", 0, 0, 100, 2},  // z = 1, then e + 1
    {"manfn+zsqrd", "ident", -2, 0, 100, 2}, // z = 0, then -2 with |z|^2 = 4
    // Non-finite values flow on: 1 / 0 is NaN + NaNi, which never escapes; log 0 = -inf
    // escapes at once.
    {"mandelfn", "recip", 0, 0, 100, 101},
    {"manfn+zsqrd", "log", 0, 0, 100, 1},
    {"mandel", nullptr, std::numeric_limits<double>::quiet_NaN(), 0, 100, 101},
    {"mandellambda", nullptr, 0, std::numeric_limits<double>::quiet_NaN(), 100, 101},
    // The limit: at least one update always, at most limit + 1.
    {"mandel", nullptr, 0, 0, 1, 2},
    {"mandel", nullptr, 3, 0, 1, 1},
    {"mandelfn", "ident", 1, 0, 1, 2},
    {"mandel", nullptr, 0, 0, 7, 8},
    {"mandel", nullptr, 1, 0, INT32_MAX, 2},
};

INSTANTIATE_TEST_SUITE_P(Formulas, IterateCount, testing::ValuesIn(Cases));

// Points inside, on the edge of and outside every formula's set, and a NaN.
const double SamplePoints[][2] = {{0, 0},  {-2, 0},      {1, 0},      {3, 0},  {0.5, 0.5},
                                  {-1, 1}, {-0.75, 0.1}, {100, -100}, {NAN, 0}};

TEST(IterateLimit, ZeroOrNegativeGivesOneForEveryPoint) {
    for (int32_t limit : {0, -1, -100, INT32_MIN}) {
        for (int16_t type = 0; type < FractalTypeCount; ++type) {
            for (int f = 0; f < FunctionCount; ++f) {
                for (const auto& p : SamplePoints) {
                    const FormulaSettings settings{type, limit, FunctionTable[f]};
                    EXPECT_EQ(Iterate(settings, p[0], p[1]), 1)
                        << FractalTypeNames[type] << " " << FunctionNames[f] << " limit " << limit
                        << " at " << p[0] << "," << p[1];
                }
            }
        }
    }
}

TEST(IterateLimit, OneGivesOneOrTwoForEveryPoint) {
    for (int16_t type = 0; type < FractalTypeCount; ++type) {
        for (int f = 0; f < FunctionCount; ++f) {
            for (const auto& p : SamplePoints) {
                const int32_t n = Iterate({type, 1, FunctionTable[f]}, p[0], p[1]);
                EXPECT_TRUE(n == 1 || n == 2)
                    << FractalTypeNames[type] << " " << FunctionNames[f] << " gives " << n;
            }
        }
    }
}

TEST(IterateLimit, OnlyTheLargestLimitIsLowered) {
    EXPECT_EQ(CountLimit(100), 100);
    EXPECT_EQ(CountLimit(-5), -5);
    EXPECT_EQ(CountLimit(INT32_MIN), INT32_MIN);
    EXPECT_EQ(CountLimit(INT32_MAX - 1), INT32_MAX - 1);
    EXPECT_EQ(CountLimit(INT32_MAX), INT32_MAX - 1);
}

// A point that never escapes runs all 2^31 - 1 updates (seconds; about 25 in a sanitizer debug
// build) and stops with a count that still reaches the limit, instead of wrapping past it and
// running forever.
TEST(IterateLimit, TheLargestLimitStopsInsteadOfWrapping) {
    EXPECT_EQ(Iterate({0, INT32_MAX, nullptr}, 0, 0), INT32_MAX);
}

// mandel, mandel4 and manowar run on separate doubles and carry the squares of one escape test
// into the next update. Written with the Complex product instead, which squares afresh each
// time, they must give the same count for every point.
int32_t ReferenceCount(int type, double x, double y, int32_t maxIterations) {
    const Complex c{x, y};
    Complex z = c;
    Complex p = c;
    int32_t n = 0;
    for (;;) {
        if (type == 0) {
            z = z * z + c;
        } else if (type == 1) {
            const Complex q = z * z;
            z = q * q + c;
        } else {
            const Complex next = (c + p) + z * z;
            p = z;
            z = next;
        }
        ++n;
        if (NormSquared(z) > 4.0 || n > maxIterations) {
            return n;
        }
    }
}

// Rounding rarely changes a count, so besides a coarse grid of the default view (300 pixels
// high) the check takes the pixels where it does.
TEST(IterateSharedSquares, AgreeWithTheComplexProductOverTheDefaultView) {
    const double ppu = PixelsPerUnitFor(300, 2.5);
    std::vector<std::pair<int16_t, int16_t>> pixels(std::begin(RoundingSensitivePixels),
                                                    std::end(RoundingSensitivePixels));
    for (int16_t py = 0; py <= 300; py += 6) {
        for (int16_t px = 0; px <= 400; px += 6) {
            pixels.emplace_back(px, py);
        }
    }
    for (int16_t type : {TypeNamed("mandel"), TypeNamed("mandel4"), TypeNamed("manowar")}) {
        for (const auto& [px, py] : pixels) {
            const PlanePoint c = PixelToPoint(-2.1, 1.25, ppu, px, py);
            EXPECT_EQ(Iterate({type, 500, nullptr}, c.X, c.Y), ReferenceCount(type, c.X, c.Y, 500))
                << FractalTypeNames[type] << " at pixel " << px << "," << py;
        }
    }
}

} // namespace
