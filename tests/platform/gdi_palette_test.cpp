// Palettes: what CreatePalette keeps, how pixels are presented through a palette, and how
// AnimatePalette recolours what was drawn with it without drawing again.

#include "tests/platform/gdi_test_support.h"

#include <string>

namespace {

class PaletteTest : public GdiTest {
protected:
    void SetUp() override {
        GdiTest::SetUp();
        Entries = TestEntries();
        Block = std::make_unique<PaletteBlock>(Entries);
        Palette = CreatePalette(Block->Get());
        ASSERT_NE(Palette, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(DeleteObject(Palette), TRUE);
        GdiTest::TearDown();
    }

    std::vector<PALETTEENTRY> Entries;
    std::unique_ptr<PaletteBlock> Block;
    HPALETTE Palette = 0;
};

struct ShownCase {
    const char* Name;
    COLORREF Value;
    bool ThroughPalette;
    uint32_t Shown; // 0xRRGGBB; for a palette index, entry i of TestEntries is (16i, 255-8i, 5i+1)
};

class PresentedColorTest : public PaletteTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(PresentedColorTest, ShowsTheDeviceValue) {
    const ShownCase& c = GetParam();
    EXPECT_EQ(PresentedColor(c.Value, c.ThroughPalette ? Palette : 0), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PresentedColorTest,
    ::testing::Values(
        ShownCase{"Rgb", RGB(0x12, 0x34, 0x56), true, 0x123456},
        ShownCase{"RgbWithoutPalette", RGB(0x12, 0x34, 0x56), false, 0x123456},
        ShownCase{"InvertedRgb", RGB(0x12, 0x34, 0x56) | SurfaceInvertBit, true, 0xEDCBA9},
        ShownCase{"FirstIndex", PALETTEINDEX(0), true, 0x00FF01},
        ShownCase{"LastIndex", PALETTEINDEX(15), true, 0xF0874C},
        ShownCase{"InvertedIndex", PALETTEINDEX(2) | SurfaceInvertBit, true, 0xDF10F4},
        ShownCase{"IndexPastTheEntries", PALETTEINDEX(16), true, 0x000000},
        ShownCase{"IndexWithoutPalette", PALETTEINDEX(2), false, 0x000000},
        ShownCase{"InvertedIndexWithoutPalette", PALETTEINDEX(2) | SurfaceInvertBit, false,
                  0xFFFFFF}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.Name); });

// CreatePalette copies the block: changing the block later changes nothing, and the entries'
// flags decide what AnimatePalette may change.
TEST_F(PaletteTest, CreatePaletteCopiesEntriesAndFlags) {
    Block->Get()->palPalEntry[0] = {9, 9, 9, PC_RESERVED};
    EXPECT_EQ(PresentedColor(PALETTEINDEX(0), Palette), ColorOf(Entries[0]));

    std::vector<PALETTEENTRY> mixed = TestEntries(0);
    mixed[4].peFlags = PC_RESERVED;
    PaletteBlock block(mixed);
    const HPALETTE partly = CreatePalette(block.Get());
    std::vector<PALETTEENTRY> grey(16, PALETTEENTRY{77, 77, 77, PC_RESERVED});
    AnimatePalette(partly, 0, 16, grey.data());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(PresentedColor(PALETTEINDEX(static_cast<WORD>(i)), partly),
                  i == 4 ? 0x4D4D4Du : ColorOf(mixed[i]))
            << "entry " << i;
    }
    EXPECT_EQ(DeleteObject(partly), TRUE);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

struct AnimateCase {
    const char* Name;
    UINT Start;
    UINT Count;
    int FirstChanged; // entries [FirstChanged, EndChanged) take colours[i - Start]
    int EndChanged;
};

class AnimatePaletteTest : public PaletteTest, public ::testing::WithParamInterface<AnimateCase> {};

// The pixels of a bitmap drawn with palette indices show the new colours at once, with no
// drawing; RGB pixels and entries outside the range keep theirs.
TEST_P(AnimatePaletteTest, RecoloursDrawnPixelsInTheRange) {
    const AnimateCase& c = GetParam();
    MemoryImage image(17, 2);
    SelectPalette(image.DC, Palette, FALSE);
    EXPECT_EQ(RealizePalette(image.DC), 16u);
    for (int i = 0; i < 17; ++i) {
        SetPixel(image.DC, i, 0, PALETTEINDEX(static_cast<WORD>(i)));
        SetPixel(image.DC, i, 1, RGB(static_cast<BYTE>(i), 0, 0));
    }
    std::vector<PALETTEENTRY> colors(32);
    for (int i = 0; i < 32; ++i) {
        colors[i] = {static_cast<uint8_t>(200 + i), 7, static_cast<uint8_t>(i), PC_RESERVED};
    }

    AnimatePalette(Palette, c.Start, c.Count, colors.data());
    for (int i = 0; i < 17; ++i) {
        uint32_t expected = i < 16 ? ColorOf(Entries[i]) : 0;
        if (i >= c.FirstChanged && i < c.EndChanged) {
            expected = ColorOf(colors[i - c.Start]);
        }
        EXPECT_EQ(TestSeams::BitmapPresentedColor(image.Bitmap, Palette, i, 0), expected)
            << "entry " << i;
        EXPECT_EQ(TestSeams::BitmapPresentedColor(image.Bitmap, Palette, i, 1),
                  static_cast<uint32_t>(i) << 16);
        EXPECT_EQ(image.At(i, 0), PALETTEINDEX(static_cast<WORD>(i))); // no pixel was drawn
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AnimatePaletteTest,
    ::testing::Values(AnimateCase{"All", 0, 16, 0, 16}, AnimateCase{"Middle", 3, 4, 3, 7},
                      AnimateCase{"One", 15, 1, 15, 16}, AnimateCase{"PastTheEnd", 12, 10, 12, 16},
                      AnimateCase{"StartPastTheEnd", 16, 5, 0, 0}, AnimateCase{"None", 5, 0, 0, 0},
                      AnimateCase{"HugeCount", 2, 0xFFFFFFFFu, 2, 16}),
    [](const ::testing::TestParamInfo<AnimateCase>& info) { return std::string(info.param.Name); });

TEST_F(PaletteTest, SelectPaletteReturnsTheOneItReplaces) {
    PaletteBlock otherBlock(TestEntries());
    const HPALETTE other = CreatePalette(otherBlock.Get());
    const HDC dc = CreateCompatibleDC(0);
    const HPALETTE original = SelectPalette(dc, Palette, FALSE);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(RealizePalette(dc), 16u);
    EXPECT_EQ(SelectPalette(dc, other, FALSE), Palette);
    EXPECT_EQ(SelectPalette(dc, original, FALSE), other);
    EXPECT_EQ(RealizePalette(dc), 0u); // the DC's own palette: nothing to realize
    EXPECT_EQ(SelectPalette(dc, nullptr, FALSE), nullptr);
    EXPECT_EQ(SelectPalette(nullptr, Palette, FALSE), nullptr);
    EXPECT_EQ(SelectObject(dc, Palette), nullptr); // palettes go through SelectPalette
    EXPECT_EQ(DeleteDC(dc), TRUE);
    EXPECT_EQ(DeleteObject(other), TRUE);
}

// A palette selected into a live DC is not deleted (the DC would present through freed
// entries); it is, once every DC holding it is gone or holds another.
TEST_F(PaletteTest, DeletingASelectedPaletteIsRefusedUntilNoDCHoldsIt) {
    const HDC first = CreateCompatibleDC(0);
    const HDC second = CreateCompatibleDC(0);
    PaletteBlock block(TestEntries());
    const HPALETTE palette = CreatePalette(block.Get());
    const HPALETTE original = SelectPalette(first, palette, FALSE);
    SelectPalette(second, palette, FALSE);
    EXPECT_EQ(DeleteObject(palette), FALSE);
    std::vector<PALETTEENTRY> grey(16, PALETTEENTRY{50, 60, 70, PC_RESERVED});
    AnimatePalette(palette, 0, 16, grey.data()); // still a whole palette
    EXPECT_EQ(PresentedColor(PALETTEINDEX(3), palette), 0x323C46u);
    EXPECT_EQ(DeleteDC(first), TRUE);
    EXPECT_EQ(DeleteObject(palette), FALSE); // the second DC still has it
    EXPECT_EQ(SelectPalette(second, original, FALSE), palette);
    EXPECT_EQ(DeleteObject(palette), TRUE);
    EXPECT_EQ(DeleteDC(second), TRUE);
}

TEST_F(PaletteTest, PresentedImageShowsEveryPixelAsPresentedColorDoes) {
    DeviceSurface surface;
    surface.Resize(5, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            surface.At(x, y) = MixedValue(x, y) | ((x == y) ? SurfaceInvertBit : 0);
        }
    }
    // An area reaching past the surface on every side: what lies outside is black.
    const RECT area{-1, -2, 6, 5};
    for (const HPALETTE palette : {Palette, HPALETTE{}}) {
        const QImage image = PresentedImage(surface, area, palette);
        ASSERT_EQ(image.width(), 7);
        ASSERT_EQ(image.height(), 7);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const bool inside = x >= 0 && x < 5 && y >= 0 && y < 4;
                const uint32_t expected =
                    0xFF000000u | (inside ? PresentedColor(surface.At(x, y), palette) : 0u);
                EXPECT_EQ(image.pixel(x - area.left, y - area.top), expected)
                    << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(PresentedImage(surface, RECT{2, 2, 2, 3}, Palette).isNull());
}

TEST(DeviceSurfaceTest, ResizeKeepsTheOverlapAndFillsTheRest) {
    DeviceSurface surface;
    surface.Resize(3, 2, 5);
    surface.At(2, 1) = 9;
    surface.At(0, 0) = 8;
    surface.Resize(4, 3, 1);
    ASSERT_EQ(surface.Pixels.size(), 12u);
    const std::vector<COLORREF> grown{8, 5, 5, 1, 5, 5, 9, 1, 1, 1, 1, 1};
    EXPECT_EQ(surface.Pixels, grown);
    surface.Resize(2, 2, 0);
    const std::vector<COLORREF> shrunk{8, 5, 5, 5};
    EXPECT_EQ(surface.Pixels, shrunk);
    surface.Resize(0, 2, 0);
    EXPECT_TRUE(surface.Pixels.empty());
    EXPECT_EQ(surface.Height, 2);
}

} // namespace
