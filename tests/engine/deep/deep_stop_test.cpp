#include "engine/deep/deep_point_colors.h"
#include "tests/engine/deep/deep_test_views.h"

#include <atomic>
#include <gtest/gtest.h>

// A stop is seen wherever the work is long: during the reference orbit (polled at every
// update), during the tables (every few thousand merges), and in a pixel that runs long, by
// perturbation or by direct iteration. The callback flips after a number of calls; that it is
// called again and again while the work goes on, and that the work ends once it has flipped,
// is what makes a stop take effect within milliseconds.

namespace {

// Returns true from its flipAt-th call on, and counts its calls.
struct FlipAfter {
    explicit FlipAfter(int64_t flipAt) : FlipAt(flipAt) {}
    bool operator()() { return ++Calls >= FlipAt; }
    int64_t FlipAt;
    std::atomic<int64_t> Calls{0};
};

PlanePlace Period135(int bits) {
    return PlaceFromText(Period135Re, Period135Im, bits);
}

TEST(DeepStop, DuringTheReferenceOrbitEndsConstruction) {
    // The reference sits in a minibrot: its orbit would run to the limit of a billion updates.
    const DeepView view = ViewAround(Period135, "1e-100", 0, 0, 64, 48);
    FlipAfter flip(1000);
    const DeepPointColors colors(view, {0, 1000000000, 0}, 64, 48, [&flip] { return flip(); });
    EXPECT_TRUE(colors.Stopped());
    EXPECT_EQ(flip.Calls.load(), 1000); // one call per update, and none after the stop
    EXPECT_EQ(colors.Count(10, 10), DeepPointColors::Unfinished);
    int32_t row[4] = {};
    EXPECT_FALSE(colors.CountRow(0, 0, 4, row));
}

TEST(DeepStop, DuringTheTablesEndsConstruction) {
    // The reference escapes after 1576 updates, each with one call; the tables poll next.
    const DeepView view = ViewAround(Period135, "1e-100", 19, 0, 64, 48);
    FlipAfter count(1 << 30);
    const DeepPointColors whole(view, {0, 5000, 0}, 64, 48, [&count] { return count(); });
    ASSERT_FALSE(whole.Stopped());
    const int64_t orbitCalls = whole.ReferenceUpdates();
    ASSERT_GT(count.Calls.load(), orbitCalls) << "the tables poll too";
    FlipAfter flip(orbitCalls + 1);
    const DeepPointColors colors(view, {0, 5000, 0}, 64, 48, [&flip] { return flip(); });
    EXPECT_TRUE(colors.Stopped());
    EXPECT_EQ(flip.Calls.load(), orbitCalls + 1);
    EXPECT_EQ(colors.Count(0, 0), DeepPointColors::Unfinished);
}

TEST(DeepStop, ALongPerturbedPixelEndsAtAStop) {
    // The reference escapes; a pixel inside the minibrot would run to a billion updates.
    const DeepView view = ViewAround(Period135, "1e-100", 19, 0, 64, 48);
    FlipAfter flip(1 << 30);
    const DeepPointColors colors(view, {0, 1000000000, 0}, 64, 48, [&flip] { return flip(); });
    ASSERT_FALSE(colors.Stopped());
    flip.FlipAt = flip.Calls.load() + 5;
    EXPECT_EQ(colors.Count(51, 24), DeepPointColors::Unfinished); // the nucleus
    EXPECT_TRUE(colors.Stopped());
    EXPECT_EQ(flip.Calls.load(), flip.FlipAt);
    // Once stopped, other pixels end at their first poll without asking again.
    EXPECT_EQ(colors.Count(50, 24), DeepPointColors::Unfinished);
    EXPECT_EQ(flip.Calls.load(), flip.FlipAt);
}

TEST(DeepStop, ALongDirectPixelEndsAtAStop) {
    // "mandelfn" with "ident" (z = c z) at c near 0.5: |z| shrinks, so it never escapes.
    const DeepView view = MakeDeepView(BigFloat(0.5, 128), BigFloat(0.0, 128),
                                       *BigFloat::FromText("1e-20").Value, 48);
    FlipAfter flip(1 << 30);
    const DeepPointColors colors(view, {2, 1000000000, 12}, 64, 48, [&flip] { return flip(); });
    ASSERT_EQ(colors.Method(), DeepMethod::Direct);
    ASSERT_FALSE(colors.Stopped());
    flip.FlipAt = flip.Calls.load() + 100;
    EXPECT_EQ(colors.Count(3, 3), DeepPointColors::Unfinished);
    EXPECT_EQ(flip.Calls.load(), flip.FlipAt);
    EXPECT_TRUE(colors.Stopped());
}

} // namespace
