// Retained surfaces: Paint runs only where the surface became invalid, after the background
// was erased where asked; an expose is shown from the surface; changes are shown lazily and
// through the window's palette.

#include "platform/drawing/window_surfaces.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/window_test_support.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// Checks when a child window's Paint runs and what then stands in its surface and on the screen. A
// test invalidates, resizes, draws or changes a palette, calls Pump so that the event loop does
// the pending work, and reads what the child recorded. The stored value and the shown colour are
// read apart, since a palette index keeps its value while its colour changes. Rectangles are
// compared field by field.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PaintTest : public OneChildTest {
protected:
    void SetUp() override {
        OneChildTest::SetUp();
        GetClientRect(Child->HWindow, &Client);
    }

    // As measured at set-up, with left and top 0, so right and bottom are the width and height; a
    // resize does not update it.
    RECT Client{};
};

TEST_F(PaintTest, TheFirstShowPaintsTheWholeErasedClientOnce) {
    ASSERT_GT(Client.right, 0);
    ASSERT_GT(Client.bottom, 0);
    const DeviceSurface* surface = WindowSurface(Child->HWindow);
    EXPECT_EQ(surface->Width, Client.right);
    EXPECT_EQ(surface->Height, Client.bottom);
    // Set-up leaves the list of paints alone, so this entry is the one from the first show.
    ASSERT_EQ(Child->Paints.size(), 1u);
    EXPECT_TRUE(SameRect(Child->Paints[0], Client));
    EXPECT_TRUE(Child->SawErasedArea);
    EXPECT_EQ(TestSeams::SurfaceDeviceValue(Child->HWindow, Client.right - 1, Client.bottom - 1),
              Child->PaintValue);
}

TEST_F(PaintTest, AnExposeIsShownFromTheSurfaceWithoutPaint) {
    PaintCounter counter;
    Presenter()->installEventFilter(&counter);
    Presenter()->update();
    Pump();
    Presenter()->removeEventFilter(&counter);
    EXPECT_GE(counter.Paints, 1);
    EXPECT_EQ(Child->Paints.size(), 1u) << "an expose ran the program's Paint";
    // The child paints RGB(1, 2, 3), which a COLORREF holds as 0x030201; the presented colour has
    // red in the high byte instead.
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Child->HWindow, 2, 2), 0x010203u);
}

// InvalidateRect: Paint gets exactly the area, erased only when asked, and draws only there.
struct InvalidateCase {
    const char* Name;
    bool Erase;
};

class InvalidateTest : public PaintTest, public ::testing::WithParamInterface<InvalidateCase> {};

TEST_P(InvalidateTest, PaintRunsOnTheInvalidArea) {
    const bool erase = GetParam().Erase;
    Child->Paints.clear();
    Child->PaintValue = RGB(9, 9, 9);
    RECT first{2, 3, 12, 8};
    RECT second{20, 10, 30, 14};
    InvalidateRect(Child->HWindow, &first, erase);
    InvalidateRect(Child->HWindow, &second, erase);
    Pump();
    ASSERT_EQ(Child->Paints.size(), 1u) << "two invalidations before the loop ran: one Paint";
    // One Paint gets the bounding box of both: left and top are the smaller of 2 and 20 and of 3
    // and 10, right and bottom the larger of 12 and 30 and of 8 and 14.
    EXPECT_TRUE(SameRect(Child->Paints[0], RECT{2, 3, 30, 14}));
    EXPECT_EQ(Child->SawErasedArea, erase) << "the area was erased only if asked";
    EXPECT_EQ(TestSeams::SurfaceDeviceValue(Child->HWindow, 2, 3), RGB(9, 9, 9));
    EXPECT_EQ(TestSeams::SurfaceDeviceValue(Child->HWindow, 1, 3), RGB(1, 2, 3))
        << "Paint drew outside the invalid area";
    // Right and bottom lie outside a RECT, so 30, 14 is the first pixel past the corner and keeps
    // its old value.
    EXPECT_EQ(TestSeams::SurfaceDeviceValue(Child->HWindow, 30, 14), RGB(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(Erase, InvalidateTest,
                         ::testing::Values(InvalidateCase{"WithErase", true},
                                           InvalidateCase{"WithoutErase", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PaintTest, TheWholeClientIsInvalidatedWhenNullIsGiven) {
    Child->Paints.clear();
    InvalidateRect(Child->HWindow, nullptr, TRUE);
    Pump();
    ASSERT_EQ(Child->Paints.size(), 1u);
    EXPECT_TRUE(SameRect(Child->Paints[0], Client));
}

TEST_F(PaintTest, AResizeGrowsTheSurfaceAndRepaintsTheWholeClient) {
    Child->Paints.clear();
    QWidget* outer = LookupWindow(Child->HWindow)->Outer;
    // The outer widget grows by 30 and 20; its frame keeps its thickness, so the client grows by
    // the same.
    outer->resize(outer->width() + 30, outer->height() + 20);
    Pump();
    RECT grown{};
    GetClientRect(Child->HWindow, &grown);
    EXPECT_EQ(grown.right, Client.right + 30);
    EXPECT_EQ(grown.bottom, Client.bottom + 20);
    EXPECT_EQ(WindowSurface(Child->HWindow)->Width, grown.right);
    ASSERT_EQ(Child->Paints.size(), 1u);
    EXPECT_TRUE(SameRect(Child->Paints[0], grown));
    EXPECT_TRUE(Child->SawErasedArea);
    EXPECT_FALSE(LogOf(WM_SIZE).empty());
}

TEST_F(PaintTest, ManyChangesArePresentedTogetherLater) {
    PaintCounter counter;
    Presenter()->installEventFilter(&counter);
    HDC dc = GetDC(Child->HWindow);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            SetPixel(dc, x, y, RGB(0, 0, 250));
        }
    }
    ReleaseDC(Child->HWindow, dc);
    EXPECT_EQ(counter.Paints, 0) << "drawing presented at once, not from the event loop";
    Pump();
    Presenter()->removeEventFilter(&counter);
    // The 1600 pixels set above reach the screen in one paint event.
    EXPECT_EQ(counter.Paints, 1);
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Child->HWindow, 39, 39), 0x0000FAu);
}

TEST_F(PaintTest, PaletteIndicesAreShownThroughTheWindowsPaletteAndFollowItsAnimation) {
    // LOGPALETTE already holds one entry, so one more makes room for two; entry 0 stays zero from
    // LMEM_ZEROINIT.
    LOGPALETTE* block = static_cast<LOGPALETTE*>(
        LocalAlloc(LMEM_ZEROINIT, sizeof(LOGPALETTE) + sizeof(PALETTEENTRY)));
    block->palVersion = 0x300;
    block->palNumEntries = 2;
    // AnimatePalette changes only entries marked PC_RESERVED, so without the flag the later change
    // would have no effect.
    block->palPalEntry[1] = {10, 20, 30, PC_RESERVED};
    HPALETTE palette = CreatePalette(block);
    HDC dc = GetDC(Child->HWindow);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    SetPixel(dc, 5, 6, PALETTEINDEX(1));
    ReleaseDC(Child->HWindow, dc);
    Pump();
    EXPECT_EQ(WindowPalette(Child->HWindow), palette);
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Child->HWindow, 5, 6), 0x0A141Eu);

    PaintCounter counter;
    Presenter()->installEventFilter(&counter);
    const PALETTEENTRY changed{200, 100, 50, PC_RESERVED};
    AnimatePalette(palette, 1, 1, &changed);
    Pump();
    Presenter()->removeEventFilter(&counter);
    EXPECT_GE(counter.Paints, 1) << "the window was not shown again";
    EXPECT_EQ(TestSeams::SurfacePresentedColor(Child->HWindow, 5, 6), 0xC86432u);
    // The surface still holds the index, not a colour; the change from 10, 20, 30 to 200, 100, 50
    // comes in when it is presented.
    EXPECT_EQ(TestSeams::SurfaceDeviceValue(Child->HWindow, 5, 6), PALETTEINDEX(1));

    // The child goes first, so that no device context holds the palette any more.
    Child->Destroy();
    Pump();
    DeleteObject(palette);
    LocalFree(block);
}

} // namespace
