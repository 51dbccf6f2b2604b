// Deep views in the viewer: a key stops them while the reference orbit is made and while the
// pixels are counted, and the mouse zooms them in their own precision.

#include "engine/deep/deep_view.h"
#include "engine/deep/memory_budget.h"
#include "engine/deep_plane_view.h"
#include "resources/resource.h"
#include "tests/engine/long_pixel_stops.h"
#include "tests/ui/child_driver.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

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

// A reference orbit longer than the memory allows is reported as an image without the memory
// for it: a message, an empty image marked stopped, and the view kept, so that a smaller limit
// draws it.
TEST_F(DeepViewUiTest, AReferenceTooLongForTheMemoryIsReportedAndLosesNothing) {
    SetView("-0.1000000000000000000000000000001", "0.00000000000000000000000000000025", "5e-31",
            20000000);
    DeepSeams::SetMemoryBudget(1000000);
    Command(CM_CALCULATE);
    DeepSeams::SetMemoryBudget(0);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Text, "There is not enough free memory\nto draw this image.");
    EXPECT_EQ(MessageBoxes[0].Owner, Child->HWindow);
    EXPECT_EQ(Child->StopRequested, 1);
    EXPECT_FALSE(Child->ImageComplete);
    EXPECT_EQ(ExtentText(Child->View()), "5e-31");
    EXPECT_EQ(Child->Title, "Mag: 2e+30");

    Child->MaxIterations = 1000;
    Command(CM_CALCULATE);
    EXPECT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(Child->StopRequested, 0);
    EXPECT_TRUE(Child->ImageComplete);
    for (COLORREF shown : Surface(Child)) {
        ASSERT_EQ(shown, PALETTEINDEX(128)) << "the view lies in the set";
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

// A stop in a pixel that runs long leaves a deep image as it leaves a shallow one: nothing of the
// pixel is drawn, nor of what waited for it, and the image is incomplete. The deep views sit by a
// minibrot of period 135 at 1e-99; their reference escapes, the few pixels inside the minibrot
// run to the limit. The first is stopped in its first centre, (11, 8); the second, a strip
// computed point by point, in its points (5..6, 4..6).
TEST_F(DeepViewUiTest, AStopInALongDeepPixelLeavesWhatAStopInAShallowOneLeaves) {
    constexpr int32_t limit = 2000000000;
    // The shallow image: the main cardioid, its first centre the first of its long points; a key
    // that comes while it is computed leaves the stored image as it was made, black.
    Child->LeftX = -0.3;
    Child->TopY = 0.1;
    Child->YExtent = 0.2;
    Child->MaxIterations = limit;
    QTimer::singleShot(50, [this] { TestSeams::PostKeyMessage(Child->HWindow, WM_KEYDOWN, ' '); });
    Command(CM_CALCULATE);
    ASSERT_FALSE(Child->ImageComplete);
    ProcessPending();
    const std::vector<COLORREF> shallow = StoredImage(Child);
    ASSERT_EQ(shallow.size(), std::size_t{Width} * Height);
    const COLORREF black = RGB(0, 0, 0);
    ASSERT_EQ(std::count(shallow.begin(), shallow.end(), black), Width * Height);

    for (const LongPixelStop& c : LongPixelStops) {
        SCOPED_TRACE(c.Name);
        SetClientSize(Child, c.Width, c.Height);
        SetView(c.Left, c.Top, c.Extent, limit);
        // The key comes at the third look for it after the reference orbit and the tables, which
        // look once an update or so: the looks after them are the renderer's and the long
        // pixels'.
        int64_t construction = 0;
        DeepColorsFor(*Child, c.Width, c.Height, [&construction] {
            ++construction;
            return false;
        });
        int64_t peeks = 0;
        TestSeams::SetPeekHook([this, &peeks, construction] {
            if (++peeks == construction + 3) {
                TestSeams::PostKeyMessage(Child->HWindow, WM_KEYDOWN, ' ');
            }
        });
        Command(CM_CALCULATE);
        TestSeams::SetPeekHook({});
        EXPECT_GE(peeks, construction + 3) << "the rendering ended before the key came";
        EXPECT_EQ(Child->StopRequested, 1);
        EXPECT_FALSE(Child->ImageComplete);
        ProcessPending();
        const std::vector<COLORREF> deep = StoredImage(Child);
        EXPECT_EQ(std::count(deep.begin(), deep.end(), black), c.Width * c.Height)
            << "pixels drawn from counts cut short";
    }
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
