#include "engine/iterate.h"
#include "engine/point_backend.h"
#include "tests/engine/rounding_sensitive_points.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

int32_t CountOf(int type, double x, double y, int32_t maxIterations) {
    FormulaSettings formula;
    formula.FractalType = static_cast<int16_t>(type);
    formula.MaxIterations = maxIterations;
    return Iterate(formula, x, y);
}

// A grid over the interesting part of the plane, the points where rounding changes a count,
// points whose |z|^2 lands exactly on 4 (where the strict and the non-strict escape tests part),
// and values that overflow or are not numbers at all.
void PlanePoints(std::vector<double>& xs, std::vector<double>& ys) {
    for (int i = 0; i < 41; ++i) {
        for (int j = 0; j < 31; ++j) {
            xs.push_back(-2.5 + i * 0.1);
            ys.push_back(-1.5 + j * 0.1);
        }
    }
    for (const auto& pixel : RoundingSensitivePixels) {
        const PlanePoint p = RoundingSensitivePoint(pixel);
        xs.push_back(p.X);
        ys.push_back(p.Y);
    }
    const double special[][2] = {{0, 0},
                                 {-2, 0},
                                 {1, 0},
                                 {3, 0},
                                 {-1, 0},
                                 {4, 0},
                                 {0.25, 0},
                                 {-0.75, 0},
                                 {1, 1},
                                 {-0.0, -0.0},
                                 {Inf, 0},
                                 {-Inf, 1},
                                 {0, Inf},
                                 {NaN, 0},
                                 {0, NaN},
                                 {1e308, 0},
                                 {1e-320, 0.5},
                                 {-1.5, 0},
                                 {0.3, 0.5},
                                 // "mandellambda" lands on |z|^2 = 4 exactly at once
                                 {2.4078695738346925, 4.7588452969019261},
                                 {5.1241151852787379, 1.4791511121046057},
                                 {-0.93639963332694187, 5.2504857081178322}};
    for (const auto& p : special) {
        xs.push_back(p[0]);
        ys.push_back(p[1]);
    }
}

const PointBackend AllBackends[] = {PointBackend::Portable, PointBackend::Avx2,
                                    PointBackend::Avx512};

struct LaneCase {
    PointBackend Backend;
    int Type;
    int32_t MaxIterations;
};

std::string NameOf(const LaneCase& c) {
    return std::string(PointBackendName(c.Backend)) + "_type" + std::to_string(c.Type) + "_limit" +
           (c.MaxIterations < 0 ? "minus" + std::to_string(-c.MaxIterations)
                                : std::to_string(c.MaxIterations));
}

class LaneCounts : public testing::TestWithParam<LaneCase> {};

// Batches of every size from one lane's worth to many refills, so that points start and finish
// in every lane at every step.
TEST_P(LaneCounts, AreThoseOfIterate) {
    const LaneCase& c = GetParam();
    if (!PointBackendAvailable(c.Backend)) {
        GTEST_SKIP() << "this processor cannot run the back-end";
    }
    std::vector<double> xs;
    std::vector<double> ys;
    PlanePoints(xs, ys);
    std::vector<int32_t> expected(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        expected[i] = CountOf(c.Type, xs[i], ys[i], c.MaxIterations);
    }
    const int32_t maxCount = std::max(CountLimit(c.MaxIterations), int32_t{0}) + 1;
    for (size_t batch : {size_t{1}, size_t{3}, size_t{17}, xs.size()}) {
        std::vector<int32_t> counts(xs.size(), -1);
        for (size_t first = 0; first < xs.size(); first += batch) {
            const auto n = static_cast<int32_t>(std::min(batch, xs.size() - first));
            CountIterations(c.Backend, c.Type, xs.data() + first, ys.data() + first, n, maxCount,
                            counts.data() + first);
        }
        for (size_t i = 0; i < xs.size(); ++i) {
            ASSERT_EQ(counts[i], expected[i])
                << "at " << xs[i] << (ys[i] < 0 ? "" : "+") << ys[i] << "i, batches of " << batch;
        }
    }
}

std::vector<LaneCase> AllLaneCases() {
    std::vector<LaneCase> cases;
    for (PointBackend backend : AllBackends) {
        for (int type : {0, 1, 3, 6}) {
            for (int32_t limit : {-5, 0, 1, 2, 100, 1000}) {
                cases.push_back({backend, type, limit});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Backends, LaneCounts, testing::ValuesIn(AllLaneCases()),
                         [](const auto& info) { return NameOf(info.param); });

// The largest limit: the count must stop at INT32_MAX instead of wrapping; points that escape
// soon show that the deadline arithmetic does not overflow.
TEST(LaneCountsAtTheLargestLimit, MatchIterateForEscapingPoints) {
    const double xs[] = {3.0, 1.0, 0.5, -2.1, 0.3, 2.0};
    const double ys[] = {0.0, 0.0, 0.5, 1.25, 0.6, 2.0};
    const int32_t maxCount = CountLimit(INT32_MAX) + 1;
    for (PointBackend backend : AllBackends) {
        if (!PointBackendAvailable(backend)) {
            continue;
        }
        for (int type : {0, 1, 3, 6}) {
            // Only the points that escape within 1000 updates, so the test stays short.
            double ex[6];
            double ey[6];
            int32_t k = 0;
            for (int i = 0; i < 6; ++i) {
                if (CountOf(type, xs[i], ys[i], 1000) < 1000) {
                    ex[k] = xs[i];
                    ey[k] = ys[i];
                    ++k;
                }
            }
            ASSERT_GT(k, 0) << "type " << type;
            int32_t counts[6] = {};
            CountIterations(backend, type, ex, ey, k, maxCount, counts);
            for (int32_t i = 0; i < k; ++i) {
                EXPECT_EQ(counts[i], CountOf(type, ex[i], ey[i], INT32_MAX))
                    << "type " << type << " at " << ex[i] << "+" << ey[i] << "i";
            }
        }
    }
}

// A break that looks now and then: it counts its looks and fires at the FireAt-th (0: never).
struct CountingBreak {
    explicit CountingBreak(int fireAt = 0) : FireAt(fireAt) {
        Break = {[](void* self) {
                     auto* b = static_cast<CountingBreak*>(self);
                     return ++b->Looks == b->FireAt;
                 },
                 this};
    }
    int FireAt;
    int Looks = 0;
    IterationBreak Break;
};

// Points that never escape, and one that escapes late, at a limit long enough for many looks.
const double SlowXs[] = {0.0, -0.1, -1.0, 0.25 + 1e-9};
const double SlowYs[] = {0.0, 0.1, 0.0, 0.0};
constexpr int32_t SlowLimit = 300000;

// A look changes no count, comes at least as often as promised, and gives the point up at once.
TEST(IterationBreaks, LeaveEveryPlainCountAsItIsAndGiveUpWhenTheyFire) {
    for (int type = 0; type < FractalTypeCount; ++type) {
        FormulaSettings formula;
        formula.FractalType = static_cast<int16_t>(type);
        formula.MaxIterations = SlowLimit;
        formula.Function = FunctionTable[0];
        const bool plain = RunsInLanes(type);
        const int32_t every = plain ? PlainUpdatesPerLook : FunctionUpdatesPerLook;
        for (int i = 0; i < 4; ++i) {
            const int32_t count = Iterate(formula, SlowXs[i], SlowYs[i]);
            CountingBreak never;
            EXPECT_EQ(IterateUnlessStopped(formula, SlowXs[i], SlowYs[i], &never.Break), count)
                << "type " << type << ", point " << i;
            EXPECT_GE(never.Looks, (count - 1) / every) << "type " << type << ", point " << i;
            if (count > 3 * every) {
                CountingBreak third(3);
                EXPECT_EQ(IterateUnlessStopped(formula, SlowXs[i], SlowYs[i], &third.Break),
                          GivenUpCount);
                EXPECT_EQ(third.Looks, 3) << "type " << type << ", point " << i;
            }
        }
    }
}

TEST(IterationBreaks, LeaveEveryLaneCountAsItIsAndGiveUpWhenTheyFire) {
    const int32_t maxCount = SlowLimit + 1;
    for (PointBackend backend : {PointBackend::Portable, PointBackend::Avx2}) {
        if (!PointBackendAvailable(backend)) {
            continue;
        }
        for (int type : {0, 1, 3, 6}) {
            int32_t expected[4];
            for (int i = 0; i < 4; ++i) {
                expected[i] = CountOf(type, SlowXs[i], SlowYs[i], SlowLimit);
            }
            int32_t counts[4] = {};
            CountingBreak never;
            EXPECT_TRUE(
                CountIterations(backend, type, SlowXs, SlowYs, 4, maxCount, counts, &never.Break));
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(counts[i], expected[i]) << "type " << type << ", point " << i;
            }
            // The lanes run side by side: the looks follow the slowest of them.
            EXPECT_GE(never.Looks, (SlowLimit - 1) / LaneStepsPerLook) << "type " << type;

            CountingBreak third(3);
            EXPECT_FALSE(
                CountIterations(backend, type, SlowXs, SlowYs, 4, maxCount, counts, &third.Break));
            EXPECT_EQ(third.Looks, 3) << "type " << type;
        }
    }
}

TEST(PointBackends, PortableIsAlwaysAvailableAndTheBestIsAvailable) {
    EXPECT_TRUE(PointBackendAvailable(PointBackend::Portable));
    EXPECT_TRUE(PointBackendAvailable(BestPointBackend()));
}

} // namespace
