// Bitmaps: what CreateCompatibleBitmap gives and refuses, and what a memory DC holds.

#include "tests/platform/gdi_test_support.h"

namespace {

using BitmapTest = GdiTest;

TEST_F(BitmapTest, NewBitmapIsBlackRgbOfItsSize) {
    MemoryImage image(5, 3);
    ASSERT_NE(image.Bitmap, nullptr);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(image.At(x, y), RGB(0, 0, 0)) << x << "," << y;
        }
    }
    EXPECT_EQ(image.At(5, 0), CLR_INVALID);
    EXPECT_EQ(image.At(0, 3), CLR_INVALID);
    EXPECT_NE(SetPixel(image.DC, 4, 2, PALETTEINDEX(3)), CLR_INVALID);
    EXPECT_EQ(SetPixel(image.DC, 5, 2, PALETTEINDEX(3)), CLR_INVALID);
}

struct ZeroSize {
    int Width;
    int Height;
};

class ZeroSizeBitmapTest : public GdiTest, public ::testing::WithParamInterface<ZeroSize> {};

// A client area with no width or height gives a bitmap all the same: it exists, can be
// selected, drawn into (nothing happens) and copied from, and is deleted like any other.
TEST_P(ZeroSizeBitmapTest, IsAValidEmptyBitmap) {
    const ZeroSize size = GetParam();
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, size.Width, size.Height);
    ASSERT_NE(bitmap, nullptr);
    const HGDIOBJ replaced = SelectObject(dc, bitmap);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(SetPixel(dc, 0, 0, PALETTEINDEX(1)), CLR_INVALID);
    RECT all;
    SetRect(&all, 0, 0, 10, 10);
    const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(2));
    EXPECT_NE(FillRect(dc, &all, brush), 0);
    EXPECT_EQ(Rectangle(dc, 0, 0, 10, 10), TRUE);

    MemoryImage target(4, 4);
    EXPECT_EQ(BitBlt(target.DC, 0, 0, 4, 4, dc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));

    SelectObject(dc, replaced);
    EXPECT_EQ(DeleteObject(brush), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(DeleteDC(dc), TRUE);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroSizeBitmapTest,
                         ::testing::Values(ZeroSize{0, 0}, ZeroSize{0, 7}, ZeroSize{7, 0}));

struct Refusal {
    const char* Name;
    int Width;
    int Height;
    bool Failure;
    std::size_t PixelLimit;
    bool Made;
};

class BitmapRefusalTest : public GdiTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BitmapRefusalTest, ReturnsZeroWhenTheBitmapCannotBeHad) {
    const Refusal& c = GetParam();
    TestSeams::SetBitmapFailure(c.Failure);
    TestSeams::SetBitmapPixelLimit(c.PixelLimit);
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, c.Width, c.Height);
    EXPECT_EQ(bitmap != nullptr, c.Made);
    EXPECT_EQ(GdiLiveCounts().Bitmaps, Before.Bitmaps + (c.Made ? 1 : 0));
    DeleteObject(bitmap);
    DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapRefusalTest,
    ::testing::Values(Refusal{"Plain", 64, 48, false, 0, true},
                      Refusal{"FailureSeam", 64, 48, true, 0, false},
                      Refusal{"FailureSeamEvenWhenEmpty", 0, 0, true, 0, false},
                      Refusal{"AtThePixelLimit", 64, 48, false, 64 * 48, true},
                      Refusal{"OnePixelOverTheLimit", 64, 48, false, 64 * 48 - 1, false},
                      Refusal{"EmptyUnderAnyLimit", 0, 500, false, 1, true},
                      Refusal{"NegativeWidth", -1, 10, false, 0, false},
                      Refusal{"NegativeHeight", 10, -1, false, 0, false},
                      Refusal{"WiderThanACoordinateReaches", 40000, 1, false, 0, false},
                      Refusal{"HigherThanACoordinateReaches", 1, 32768, false, 0, false}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.Name); });

// Clearing the seams gives bitmaps again.
TEST_F(BitmapTest, SeamsOffAgainGiveBitmaps) {
    TestSeams::SetBitmapFailure(true);
    EXPECT_EQ(CreateCompatibleBitmap(0, 2, 2), nullptr);
    TestSeams::SetBitmapFailure(false);
    TestSeams::SetBitmapPixelLimit(3);
    EXPECT_EQ(CreateCompatibleBitmap(0, 2, 2), nullptr);
    TestSeams::SetBitmapPixelLimit(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(0, 2, 2);
    EXPECT_NE(bitmap, nullptr);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
}

// A new memory DC holds a one-pixel stock bitmap; selecting a bitmap hands it back, and it can
// be put back so that the program's bitmap is free to be deleted.
TEST_F(BitmapTest, MemoryDCStartsWithOnePixelStockBitmap) {
    const HDC dc = CreateCompatibleDC(0);
    EXPECT_NE(SetPixel(dc, 0, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 0, 1, RGB(1, 2, 3)), CLR_INVALID);

    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    const HGDIOBJ stock = SelectObject(dc, bitmap);
    ASSERT_NE(stock, nullptr);
    EXPECT_NE(stock, static_cast<HGDIOBJ>(bitmap));
    EXPECT_EQ(DeleteObject(stock), TRUE); // harmless: stock objects are never deleted
    EXPECT_EQ(SelectObject(dc, stock), static_cast<HGDIOBJ>(bitmap));
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(DeleteDC(dc), TRUE);
}

// A bitmap lives in one DC at a time, and never in a window's.
TEST_F(BitmapTest, BitmapIsSelectedIntoOneMemoryDCAtATime) {
    const HDC first = CreateCompatibleDC(0);
    const HDC second = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(first, 3, 3);
    const HGDIOBJ stock = SelectObject(first, bitmap);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(SelectObject(first, bitmap), static_cast<HGDIOBJ>(bitmap)); // already there
    DeleteDC(first);
    EXPECT_NE(SelectObject(second, bitmap), nullptr); // free again once its DC is gone
    DeleteDC(second);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
}

// The system refuses to delete a bitmap its DC still holds; the bitmap stays whole and
// usable, and goes once the DC lets it go.
TEST_F(BitmapTest, DeletingASelectedBitmapIsRefused) {
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
    SelectObject(dc, bitmap);
    SetPixel(dc, 2, 2, PALETTEINDEX(9));
    EXPECT_EQ(DeleteObject(bitmap), FALSE);
    EXPECT_EQ(GdiLiveCounts().Bitmaps, Before.Bitmaps + 1);
    EXPECT_EQ(TestSeams::BitmapDeviceValue(bitmap, 2, 2), PALETTEINDEX(9));
    EXPECT_NE(SetPixel(dc, 1, 1, PALETTEINDEX(4)), CLR_INVALID);
    EXPECT_EQ(DeleteDC(dc), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(DeleteObject(bitmap), FALSE); // already gone
}

TEST_F(BitmapTest, CountsFollowEveryObjectAndReturnAfterDeleting) {
    std::vector<HDC> dcs;
    std::vector<HBITMAP> bitmaps;
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 3; ++i) {
        dcs.push_back(CreateCompatibleDC(0));
        bitmaps.push_back(CreateCompatibleBitmap(dcs.back(), i, i + 1));
        brushes.push_back(CreateSolidBrush(PALETTEINDEX(static_cast<WORD>(i))));
    }
    std::vector<PALETTEENTRY> entries = TestEntries();
    PaletteBlock block(entries);
    const HPALETTE palette = CreatePalette(block.Get());
    void* local = LocalAlloc(LMEM_ZEROINIT, 40);
    GdiCounts expected = Before;
    expected.DeviceContexts += 3;
    expected.Bitmaps += 3;
    expected.Brushes += 3;
    expected.Palettes += 1;
    expected.LocalBlocks += 1;
    EXPECT_EQ(GdiLiveCounts(), expected);

    // Stock objects are not counted.
    EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
    EXPECT_EQ(GdiLiveCounts(), expected);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(DeleteDC(dcs[i]), TRUE);
        EXPECT_EQ(DeleteObject(bitmaps[i]), TRUE);
        EXPECT_EQ(DeleteObject(brushes[i]), TRUE);
    }
    EXPECT_EQ(DeleteObject(palette), TRUE);
    EXPECT_EQ(LocalFree(local), nullptr);
    EXPECT_EQ(GdiLiveCounts(), Before);
}

TEST_F(BitmapTest, HandlesThatAreNotObjectsAreRefused) {
    EXPECT_EQ(DeleteObject(nullptr), FALSE);
    EXPECT_EQ(DeleteDC(nullptr), FALSE);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(NULL_BRUSH)), nullptr);
    const HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(DeleteDC(dc), TRUE);
    EXPECT_EQ(DeleteDC(dc), FALSE);
    EXPECT_EQ(CreateCompatibleDC(dc), nullptr); // a reference that is no DC any more
}

} // namespace
