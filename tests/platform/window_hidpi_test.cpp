// On a screen of device pixel ratio 2 the program's pixels are the screen's device pixels:
// surfaces, client rectangles and mouse positions count them, surfaces are shown one to one,
// and sizes the program gives (a child's 150 x 160) are those of a 96-dpi screen, scaled.

#include "platform/drawing/window_surfaces.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/window_test_support.h"

#include <QMdiSubWindow>
#include <QWidget>
#include <cmath>

namespace {

class HighDpiTest : public OneChildTest {
protected:
    void SetUp() override {
        OneChildTest::SetUp();
        // A fatal failure in SetUp skips the test body, so at another scale each test reports this
        // one cause and not a row of wrong numbers.
        ASSERT_EQ(Presenter()->devicePixelRatioF(), 2.0)
            << "run with QT_SCALE_FACTOR=2 (the test's environment in CTest)";
        // Drops the messages of creating the windows, which leaves the log to what the test itself
        // causes.
        Log().clear();
    }
};

TEST_F(HighDpiTest, AChildsSizeIsScaledFromA96DpiScreen) {
    // The Qt widget is measured in logical units, so it keeps the 150 x 160 asked for. Times the
    // ratio of 2 that makes 300 x 320 device pixels.
    QWidget* outer = LookupWindow(Child->HWindow)->Outer;
    EXPECT_EQ(outer->width(), 150);
    EXPECT_EQ(outer->height(), 160);
    EXPECT_EQ(std::lround(outer->width() * outer->devicePixelRatioF()), 300);
    EXPECT_EQ(std::lround(outer->height() * outer->devicePixelRatioF()), 320);
}

TEST_F(HighDpiTest, TheSurfaceAndTheClientRectangleCountDevicePixels) {
    RECT client{};
    GetClientRect(Child->HWindow, &client);
    // The client rectangle starts at 0, 0, so its right and bottom are its width and height.
    EXPECT_EQ(client.right, Presenter()->width() * 2);
    EXPECT_EQ(client.bottom, Presenter()->height() * 2);
    const DeviceSurface* surface = WindowSurface(Child->HWindow);
    EXPECT_EQ(surface->Width, client.right);
    EXPECT_EQ(surface->Height, client.bottom);
    ASSERT_FALSE(Child->Paints.empty());
    EXPECT_EQ(Child->Paints.back().right, client.right);
}

TEST_F(HighDpiTest, MousePositionsAreInDevicePixels) {
    // The odd numbers matter: 7 device pixels are 3.5 logical ones, and a position rounded to
    // whole logical units would come back as 6 or 8.
    TestSeams::MouseInput(Child->HWindow, WM_LBUTTONDOWN, 7, 9);
    TestSeams::MouseInput(Child->HWindow, WM_LBUTTONUP, 41, 30);
    const std::vector<Heard> down = LogOf(WM_LBUTTONDOWN);
    const std::vector<Heard> up = LogOf(WM_LBUTTONUP);
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(down[0].LParam), 7);
    EXPECT_EQ(GET_Y_LPARAM(down[0].LParam), 9);
    EXPECT_EQ(GET_X_LPARAM(up[0].LParam), 41);
    EXPECT_EQ(GET_Y_LPARAM(up[0].LParam), 30);
}

TEST_F(HighDpiTest, EveryDevicePixelIsShownAsItIs) {
    // A checkerboard of single device pixels survives only a one-to-one presentation.
    HDC dc = GetDC(Child->HWindow);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Red where x + y is even, so 0, 0 is red and 1, 0 is blue. Any smoothing or scaling
            // would mix the neighbours.
            SetPixel(dc, x, y, (x + y) % 2 == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        }
    }
    ReleaseDC(Child->HWindow, dc);
    Pump();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The presented colour has red in the high byte, 0xRRGGBB, whereas RGB() packs red in
            // the low one.
            EXPECT_EQ(TestSeams::SurfacePresentedColor(Child->HWindow, x, y),
                      (x + y) % 2 == 0 ? 0xFF0000u : 0x0000FFu)
                << "at " << x << ", " << y;
        }
    }
}

TEST_F(HighDpiTest, AnOddDevicePixelAreaIsPaintedExactly) {
    // Forgets the paints of opening the window, so that exactly one is left to count.
    Child->Paints.clear();
    // The edges fall on half logical units. Rounded outwards to whole ones, the area would come
    // back as 2, 4, 10, 12.
    RECT area{3, 5, 9, 11};
    InvalidateRect(Child->HWindow, &area, TRUE);
    Pump();
    ASSERT_EQ(Child->Paints.size(), 1u);
    const RECT& painted = Child->Paints[0];
    EXPECT_EQ(painted.left, 3);
    EXPECT_EQ(painted.top, 5);
    EXPECT_EQ(painted.right, 9);
    EXPECT_EQ(painted.bottom, 11);
}

} // namespace
