// Deep views in the viewer: a key stops them while the reference orbit is made and while the
// pixels are counted, and the mouse zooms them in their own precision.

#include "engine/deep/deep_view.h"
#include "engine/deep_plane_view.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"

#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {

class DeepViewUiTest : public ChildDriverTest {
protected:
    static constexpr int Width = 24;
    static constexpr int Height = 18;

    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, Width, Height);
    }

    void SetView(const char* left, const char* top, const char* extent, int32_t limit) {
        const ParsedPlaneView view = PlaneViewFromText(left, top, extent);
        ASSERT_TRUE(view.View && view.View->Deep);
        Child->View() = *view.View;
        Child->MaxIterations = limit;
    }

    // Calculate, and how long it took in milliseconds.
    double TimedCalculate() {
        const auto start = std::chrono::steady_clock::now();
        Command(CM_CALCULATE);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
};

// Inside the main cardioid the reference never escapes: twenty million updates in multiple
// precision, unless the key waiting before Calculate ends it at its first poll.
TEST_F(DeepViewUiTest, AKeyStopsTheReferenceOrbit) {
    SetView("-0.1000000000000000000000000000001", "0.00000000000000000000000000000025", "5e-31",
            20000000);
    TestSeams::PostKeyMessage(Child->HWindow, WM_KEYDOWN, ' ');
    const double ms = TimedCalculate();
    std::printf("stopped during the reference orbit in %.1f ms\n", ms);
    EXPECT_EQ(Child->StopRequested, 1);
    EXPECT_FALSE(Child->ImageComplete);
    EXPECT_EQ(Child->Title, "Mag: 2e+30");
    // No pixel was drawn, not even the provisional fill of the centre's colour (the set's).
    for (COLORREF shown : Surface(Child)) {
        ASSERT_NE(shown, PALETTEINDEX(128)) << "a pixel drawn from a reference cut short";
    }
}

// At the tip -2 the reference (just left of it) escapes within a few dozen updates, and the
// pixels on the real axis right of it never do: a key pressed while they count ends them.
TEST_F(DeepViewUiTest, AKeyStopsThePixels) {
    // Row 9 is the real axis; the centre pixel, column 12, is half a spacing left of -2.
    SetView("-2.0000000000000000000000125", "0.000000000000000000009", "1.8e-20", 2000000000);
    QTimer::singleShot(50, [this] { TestSeams::PostKeyMessage(Child->HWindow, WM_KEYDOWN, ' '); });
    const double ms = TimedCalculate();
    std::printf("stopped during the pixels in %.1f ms\n", ms);
    EXPECT_EQ(Child->StopRequested, 1);
    EXPECT_FALSE(Child->ImageComplete);
    ProcessPending();
}

// A box drawn on a deep image selects the next view in the view's precision, and its texts
// read back digit for digit.
TEST_F(DeepViewUiTest, TheMouseZoomsADeepViewInItsPrecision) {
    SetClientSize(Child, 240, 180);
    SetView("-0.74364388703715870475219150611477", "0.13182590420531197049", "1e-20", 500);
    Command(CM_CALCULATE);
    ASSERT_TRUE(Child->ImageComplete);
    const DeepView before = *Child->Deep;
    Drag(60, 45, 120, 90);
    Command(CM_CALCULATE);
    ASSERT_TRUE(Child->Deep);
    const BigFloat spacing = before.Extent.WithPrecision(400) / long{180};
    const BigFloat left = before.Left.WithPrecision(400) + spacing * long{60};
    const BigFloat top = before.Top.WithPrecision(400) - spacing * long{45};
    const BigFloat extent = spacing * long{45};
    const BigFloat tolerance = spacing / 1e9;
    EXPECT_LT((Child->Deep->Left - left).Abs(), tolerance);
    EXPECT_LT((Child->Deep->Top - top).Abs(), tolerance);
    EXPECT_LT((Child->Deep->Extent - extent).Abs(), tolerance);
    EXPECT_EQ(Child->Title, "Mag: " + MagnificationText(Child->View()));
    EXPECT_EQ(Child->Title, "Mag: 4e+20");

    const ParsedPlaneView again =
        PlaneViewFromText(LeftText(*Child), TopText(*Child), ExtentText(*Child));
    ASSERT_TRUE(again.View);
    EXPECT_EQ(LeftText(*again.View), LeftText(*Child));
    EXPECT_EQ(TopText(*again.View), TopText(*Child));
    EXPECT_EQ(ExtentText(*again.View), ExtentText(*Child));
}

} // namespace
