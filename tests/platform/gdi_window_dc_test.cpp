// Drawing into a window's surface through its DC, and presenting it through the palette last
// realized there: AnimatePalette recolours the window with no drawing.

#include "platform/owl.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/gdi_test_support.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

TApplication& Application() {
    static char name[] = "platform_gdi_tests";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    static TApplication app("platform_gdi_tests", argc, argv);
    return app;
}

class WindowDCTest : public GdiTest {
protected:
    void SetUp() override {
        Application();
        GdiTest::SetUp();
        auto* window = new TWindow(nullptr, "surface");
        window->Attr.W = 200;
        window->Attr.H = 150;
        ASSERT_NE(Application().MakeWindow(window), nullptr);
        Window = window->HWindow;
        TestSeams::ProcessPendingMessages();
        RECT client;
        GetClientRect(Window, &client);
        Width = std::min(client.right, 12);
        Height = std::min(client.bottom, 9);
        ASSERT_GE(Width, 8);
        ASSERT_GE(Height, 6);
        PaletteBlock block(TestEntries());
        Palette = CreatePalette(block.Get());
    }
    void TearDown() override {
        if (TWindowsObject* object = TestSeams::ObjectOf(Window)) {
            object->Destroy();
        }
        TestSeams::ProcessPendingMessages();
        DeleteObject(Palette);
        GdiTest::TearDown();
    }

    // Draws the mixed pattern into the window through a DC that realizes the palette.
    void DrawMixedWithPalette() {
        const HDC dc = GetDC(Window);
        ASSERT_NE(dc, nullptr);
        SelectPalette(dc, Palette, FALSE);
        EXPECT_EQ(RealizePalette(dc), 16u);
        DrawMixed(dc, Width, Height);
        EXPECT_EQ(ReleaseDC(Window, dc), 1);
    }

    // What the screen shows of the window's client area, in device pixels: only what the
    // layer has asked to be presented again is new there.
    QImage OnScreen() {
        TestSeams::ProcessPendingMessages();
        WindowRecord* record = LookupWindow(Window);
        if (record == nullptr || record->Presenter == nullptr) {
            ADD_FAILURE() << "the window has no presenting widget";
            return QImage();
        }
        QWidget* presenter = record->Presenter;
        QWidget* top = presenter->window();
        const QPoint origin = presenter->mapTo(top, QPoint(0, 0));
        return top->screen()
            ->grabWindow(top->winId(), origin.x(), origin.y(), presenter->width(),
                         presenter->height())
            .toImage();
    }

    // Every device pixel of the drawn corner shows expected(x, y) on screen.
    template <class Expected> void ExpectOnScreen(Expected expected) {
        const QImage shown = OnScreen();
        ASSERT_GE(shown.width(), Width);
        ASSERT_GE(shown.height(), Height);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFFu, expected(x, y))
                    << "on screen at " << x << "," << y;
            }
        }
    }

    HWND Window = 0;
    HPALETTE Palette = 0;
    int Width = 0;
    int Height = 0;
};

TEST_F(WindowDCTest, InvertedOutlineDrawnTwiceRestoresTheWindow) {
    DrawMixedWithPalette();
    const HDC dc = GetDC(Window);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetROP2(dc, R2_NOT);
    Rectangle(dc, 6, 5, 1, 1);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const bool border =
                x >= 1 && x < 6 && y >= 1 && y < 5 && (x == 1 || x == 5 || y == 1 || y == 4);
            const uint32_t original = PresentedColor(MixedValue(x, y), Palette);
            EXPECT_EQ(TestSeams::SurfacePresentedColor(Window, x, y),
                      border ? original ^ 0xFFFFFFu : original)
                << "pixel " << x << "," << y;
        }
    }
    ExpectOnScreen([this](int x, int y) {
        const bool border =
            x >= 1 && x < 6 && y >= 1 && y < 5 && (x == 1 || x == 5 || y == 1 || y == 4);
        const uint32_t original = PresentedColor(MixedValue(x, y), Palette);
        return border ? original ^ 0xFFFFFFu : original;
    });
    Rectangle(dc, 1, 1, 6, 5);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            EXPECT_EQ(TestSeams::SurfaceDeviceValue(Window, x, y), MixedValue(x, y))
                << "pixel " << x << "," << y;
        }
    }
    ExpectOnScreen([this](int x, int y) { return PresentedColor(MixedValue(x, y), Palette); });
    ReleaseDC(Window, dc);
}

// Palette indices are looked up when the window is shown: animating the palette changes what
// the screen shows with no drawing call, and RGB pixels keep their colours.
TEST_F(WindowDCTest, AnimatePaletteRecoloursTheWindowWithoutDrawing) {
    DrawMixedWithPalette();
    ExpectOnScreen([this](int x, int y) { return PresentedColor(MixedValue(x, y), Palette); });

    std::vector<PALETTEENTRY> animated(16);
    for (int i = 0; i < 16; ++i) {
        animated[i] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), 99, PC_RESERVED};
    }
    AnimatePalette(Palette, 0, 16, animated.data());

    const auto animatedColor = [&animated](int x, int y) {
        const COLORREF value = MixedValue(x, y);
        return (value & 0x01000000u) ? ColorOf(animated[value & 0xFFFFu])
                                     : PresentedColor(value, 0);
    };
    ExpectOnScreen(animatedColor);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            EXPECT_EQ(TestSeams::SurfaceDeviceValue(Window, x, y), MixedValue(x, y));
            EXPECT_EQ(TestSeams::SurfacePresentedColor(Window, x, y), animatedColor(x, y))
                << "pixel " << x << "," << y;
        }
    }
}

// Each drawing call reaches the screen by itself: nothing else asks for the window to be shown
// again. The expected picture is kept alongside and changed as each call should change it.
TEST_F(WindowDCTest, EveryDrawingCallReachesTheScreen) {
    DrawMixedWithPalette();
    std::vector<uint32_t> picture(static_cast<std::size_t>(Width) * Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            picture[y * Width + x] = PresentedColor(MixedValue(x, y), Palette);
        }
    }
    const auto shows = [&picture, this](int x, int y) { return picture[y * Width + x]; };
    ExpectOnScreen(shows);
    const HDC dc = GetDC(Window);

    SetPixel(dc, 3, 2, RGB(10, 20, 30));
    picture[2 * Width + 3] = 0x0A141E;
    ExpectOnScreen(shows);

    const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(7));
    const RECT block{0, 4, 2, 6};
    FillRect(dc, &block, brush);
    for (int y = 4; y < 6; ++y) {
        for (int x = 0; x < 2; ++x) {
            picture[y * Width + x] = ColorOf(TestEntries()[7]);
        }
    }
    ExpectOnScreen(shows);
    DeleteObject(brush);

    SetROP2(dc, R2_NOT);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 4, 0, 7, 2); // a 3 x 2 outline: all six pixels
    for (int y = 0; y < 2; ++y) {
        for (int x = 4; x < 7; ++x) {
            picture[y * Width + x] ^= 0xFFFFFFu;
        }
    }
    ExpectOnScreen(shows);

    MemoryImage image(2, 2);
    SetPixel(image.DC, 0, 0, PALETTEINDEX(1));
    SetPixel(image.DC, 1, 0, PALETTEINDEX(2));
    SetPixel(image.DC, 0, 1, RGB(255, 0, 0));
    SetPixel(image.DC, 1, 1, RGB(0, 0, 255));
    BitBlt(dc, 6, 3, 2, 2, image.DC, 0, 0, SRCCOPY);
    picture[3 * Width + 6] = ColorOf(TestEntries()[1]);
    picture[3 * Width + 7] = ColorOf(TestEntries()[2]);
    picture[4 * Width + 6] = 0xFF0000;
    picture[4 * Width + 7] = 0x0000FF;
    ExpectOnScreen(shows);
    ReleaseDC(Window, dc);
}

TEST_F(WindowDCTest, BitBltFromAMemoryImageKeepsDeviceValues) {
    MemoryImage image(Width, Height);
    DrawMixed(image.DC, Width, Height);
    const HDC dc = GetDC(Window);
    EXPECT_EQ(BitBlt(dc, 0, 0, Width, Height, image.DC, 0, 0, SRCCOPY), TRUE);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            EXPECT_EQ(TestSeams::SurfaceDeviceValue(Window, x, y), MixedValue(x, y));
        }
    }
    // No palette was realized in this window: its palette indices show black.
    ExpectOnScreen([](int x, int y) { return PresentedColor(MixedValue(x, y), 0); });
    // And back: the window's pixels into a bitmap.
    MemoryImage copy(Width, Height);
    EXPECT_EQ(BitBlt(copy.DC, 0, 0, Width, Height, dc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(copy.At(Width - 1, Height - 1), MixedValue(Width - 1, Height - 1));
    ReleaseDC(Window, dc);
}

// A fresh window DC holds the DC's own palette; realizing that keeps the window's palette, so a
// program that only animates and realizes (the scheme commands) leaves its colours showing.
TEST_F(WindowDCTest, RealizingTheDefaultPaletteKeepsTheWindowsPalette) {
    DrawMixedWithPalette();
    const HDC dc = GetDC(Window);
    EXPECT_EQ(RealizePalette(dc), 0u);
    ReleaseDC(Window, dc);
    EXPECT_EQ(WindowPalette(Window), Palette);
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Window, 0, 0),
              PresentedColor(MixedValue(0, 0), Palette));
}

// A memory DC keeps its palette for its own pixels; realizing it there changes no window.
TEST_F(WindowDCTest, RealizingInAMemoryDCChangesNoWindow) {
    const HDC dc = CreateCompatibleDC(0);
    SelectPalette(dc, Palette, FALSE);
    EXPECT_EQ(RealizePalette(dc), 16u);
    EXPECT_EQ(WindowPalette(Window), nullptr);
    DeleteDC(dc);
}

TEST_F(WindowDCTest, DeletedPaletteNoLongerPresentsTheWindow) {
    DrawMixedWithPalette();
    ASSERT_EQ(WindowPalette(Window), Palette);
    EXPECT_EQ(DeleteObject(Palette), TRUE); // no DC holds it, only the window shows through it
    Palette = 0;
    EXPECT_EQ(WindowPalette(Window), nullptr);
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Window, 0, 0), 0u); // an index, with no palette
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Window, 1, 0), PresentedColor(MixedValue(1, 0), 0));
}

TEST_F(WindowDCTest, WindowDCsGoBackWithReleaseDCOnly) {
    const HDC dc = GetDC(Window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GdiLiveCounts().DeviceContexts, Before.DeviceContexts + 1);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr); // a window DC draws into its window
    EXPECT_EQ(DeleteDC(dc), FALSE);
    EXPECT_EQ(ReleaseDC(0, dc), 0);
    const HDC memory = CreateCompatibleDC(dc);
    EXPECT_EQ(ReleaseDC(Window, memory), 0);
    EXPECT_EQ(DeleteDC(memory), TRUE);
    EXPECT_EQ(ReleaseDC(Window, dc), 1);
    EXPECT_EQ(ReleaseDC(Window, dc), 0);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(GetDC(0), nullptr);
}

// A DC kept past its window draws nowhere, and still goes back.
TEST_F(WindowDCTest, DCOfADestroyedWindowDrawsNothing) {
    const HDC dc = GetDC(Window);
    TestSeams::ObjectOf(Window)->Destroy();
    TestSeams::ProcessPendingMessages();
    ASSERT_FALSE(IsWindow(Window));
    EXPECT_EQ(SetPixel(dc, 0, 0, PALETTEINDEX(1)), CLR_INVALID);
    const RECT area{0, 0, 4, 4};
    const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(1));
    EXPECT_EQ(FillRect(dc, &area, brush), 0);
    EXPECT_EQ(Rectangle(dc, 0, 0, 4, 4), FALSE);
    EXPECT_EQ(GetDC(Window), nullptr);
    EXPECT_EQ(ReleaseDC(Window, dc), 1);
    DeleteObject(brush);
}

} // namespace
