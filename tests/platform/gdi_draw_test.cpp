// Drawing into memory bitmaps: pixels, fills, rectangles with the pen, the brush and R2_NOT,
// and copies between DCs.

#include "tests/platform/gdi_test_support.h"

#include <string>

namespace {

// Draws into a small memory bitmap through the GDI calls, reads the pixels back and compares each
// with a value the test works out for itself. DrawTest gives its tests a bitmap filled with
// Ground, and the parameterised classes built on it add one table row per run. The BitBlt copy
// cases make a source and a destination of their own, and the rectangle arithmetic at the end
// needs no bitmap. Objects a test selects into a DC have to be replaced there before they can be
// deleted, which sets the order of the clean-up steps.
constexpr int Width = 8;
constexpr int Height = 6;
// Differs from the black of the pen and of a new bitmap, from the white of the default brush and
// from Ink, so an untouched pixel cannot pass for a drawn one.
constexpr COLORREF Ground = RGB(1, 2, 3);
// A palette index, not a colour: the tests expect this same value back from the bitmap, so it must
// be stored without being turned into RGB.
constexpr COLORREF Ink = PALETTEINDEX(5);

class DrawTest : public GdiTest {
protected:
    void SetUp() override {
        GdiTest::SetUp();
        Image = std::make_unique<MemoryImage>(Width, Height);
        Fill(Ground);
    }
    void TearDown() override {
        // Without this reset the image would live until the fixture's destructor, which runs after
        // the base class has torn down.
        Image.reset();
        GdiTest::TearDown();
    }

    // Goes through SetPixel alone, so the starting state does not depend on FillRect or on any
    // brush.
    void Fill(COLORREF value) {
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                SetPixel(Image->DC, x, y, value);
            }
        }
    }

    // Every pixel: the expected value inside the area, Ground elsewhere.
    void ExpectOnly(const RECT& area, COLORREF inside) {
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                // Right and bottom are excluded: {2, 1, 5, 4} covers x 2 to 4 and y 1 to 3, nine
                // pixels. {0, 0, 0, 0} holds no pixel, so passing it asserts that the whole bitmap
                // is still Ground.
                const bool in =
                    x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                EXPECT_EQ(Image->At(x, y), in ? inside : Ground) << "pixel " << x << "," << y;
            }
        }
    }

    std::unique_ptr<MemoryImage> Image;
};

struct PixelCase {
    int X;
    int Y;
    bool Stored;
};

class SetPixelTest : public DrawTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(SetPixelTest, StoresTheDeviceValueInsideOnly) {
    const PixelCase c = GetParam();
    const COLORREF result = SetPixel(Image->DC, c.X, c.Y, Ink);
    EXPECT_EQ(result, c.Stored ? Ink : CLR_INVALID);
    // A stored pixel becomes a rectangle of one pixel, (7, 5) giving {7, 5, 8, 6}; a refused one
    // becomes the empty rectangle, so a write that lands elsewhere is caught too.
    ExpectOnly(c.Stored ? RECT{c.X, c.Y, c.X + 1, c.Y + 1} : RECT{0, 0, 0, 0}, Ink);
}

// Two opposite corners, one point within, the first position past each side, and the ends of the
// 16-bit range. With rows of 8, an unchecked (8, 0) could land on (0, 1).
INSTANTIATE_TEST_SUITE_P(Positions, SetPixelTest,
                         ::testing::Values(PixelCase{0, 0, true}, PixelCase{7, 5, true},
                                           PixelCase{3, 2, true}, PixelCase{-1, 0, false},
                                           PixelCase{0, -1, false}, PixelCase{8, 0, false},
                                           PixelCase{0, 6, false}, PixelCase{-32768, 3, false},
                                           PixelCase{3, 32767, false}));

struct FillCase {
    const char* Name;
    RECT Given;
    RECT Filled; // what must change, already cut to the 8 x 6 bitmap
};

class FillRectTest : public DrawTest, public ::testing::WithParamInterface<FillCase> {};

// Right and bottom are excluded; what lies outside the bitmap is cut off.
TEST_P(FillRectTest, FillsTheRectangleCutToTheBitmap) {
    const FillCase& c = GetParam();
    const HBRUSH brush = CreateSolidBrush(Ink);
    // The result is nonzero even when nothing is filled, as in the empty, reversed and outside
    // cases.
    EXPECT_NE(FillRect(Image->DC, &c.Given, brush), 0);
    ExpectOnly(c.Filled, Ink);
    DeleteObject(brush);
}

// A reversed rectangle fills nothing here, whereas Rectangle puts its corners in order.
// "FarRightInRows" has valid rows but columns from 20 on: if only the rows were checked, row 1
// column 20 would run on to offset 28 in rows of 8, which is pixel (4, 3).
INSTANTIATE_TEST_SUITE_P(
    Rects, FillRectTest,
    ::testing::Values(FillCase{"Inside", {2, 1, 5, 4}, {2, 1, 5, 4}},
                      FillCase{"OnePixel", {7, 5, 8, 6}, {7, 5, 8, 6}},
                      FillCase{"Whole", {0, 0, 8, 6}, {0, 0, 8, 6}},
                      FillCase{"OverTopLeft", {-3, -2, 2, 2}, {0, 0, 2, 2}},
                      FillCase{"OverBottomRight", {6, 4, 20, 20}, {6, 4, 8, 6}},
                      FillCase{"Everywhere", {-100, -100, 100, 100}, {0, 0, 8, 6}},
                      FillCase{"NoWidth", {5, 1, 5, 4}, {0, 0, 0, 0}},
                      FillCase{"Reversed", {4, 3, 2, 1}, {0, 0, 0, 0}},
                      FillCase{"LeftOfTheBitmap", {-10, 0, 0, 6}, {0, 0, 0, 0}},
                      FillCase{"BelowTheBitmap", {0, 6, 8, 12}, {0, 0, 0, 0}},
                      FillCase{"FarRightInRows", {20, 1, 30, 3}, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.Name); });

TEST_F(DrawTest, FillRectIgnoresTheRasterOperationAndTheHollowBrushFillsNothing) {
    // If the fill obeyed this mode, the area would hold inverted Ground instead of Ink.
    SetROP2(Image->DC, R2_NOT);
    const HBRUSH brush = CreateSolidBrush(Ink);
    const RECT area{1, 1, 3, 3};
    FillRect(Image->DC, &area, brush);
    ExpectOnly(area, Ink);
    FillRect(Image->DC, &area, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    ExpectOnly(area, Ink);
    DeleteObject(brush);
}

// The outline is put in order but not cut to the bitmap, since cutting would make the bitmap's
// edge look like a border. For {-2, -1, 5, 9} the only border pixels in view are column 4, rows 0
// to 5; columns 0 to 3 are inside.
struct RectangleCase {
    const char* Name;
    int Left, Top, Right, Bottom; // as given to Rectangle, in any order
    RECT Outline;                 // the normalised rectangle whose border is drawn
};

class RectangleTest : public DrawTest, public ::testing::WithParamInterface<RectangleCase> {
protected:
    // The containment test is needed for empty outlines: with {0, 0, 0, 0}, x == r.left alone
    // would mark column 0. For {1, 1, 6, 5}, 14 of the 20 pixels are border and 6 are inside.
    static bool OnBorder(const RECT& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
               (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
    }
    // True for border pixels as well, so callers ask OnBorder first and use this for what remains.
    static bool Within(const RECT& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
};

// The pen is black; the default brush fills the inside white.
TEST_P(RectangleTest, OutlinesWithThePenAndFillsWithTheBrush) {
    const RectangleCase& c = GetParam();
    // No pen or brush was selected, so this draws with the DC's defaults; it returns TRUE for
    // empty and out-of-view shapes too.
    EXPECT_EQ(Rectangle(Image->DC, c.Left, c.Top, c.Right, c.Bottom), TRUE);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const COLORREF expected = OnBorder(c.Outline, x, y) ? RGB(0, 0, 0)
                                      : Within(c.Outline, x, y) ? RGB(255, 255, 255)
                                                                : Ground;
            EXPECT_EQ(Image->At(x, y), expected) << "pixel " << x << "," << y;
        }
    }
}

TEST_P(RectangleTest, HollowBrushLeavesTheInside) {
    const RectangleCase& c = GetParam();
    const HGDIOBJ replaced = SelectObject(Image->DC, GetStockObject(NULL_BRUSH));
    ASSERT_NE(replaced, nullptr);
    Rectangle(Image->DC, c.Left, c.Top, c.Right, c.Bottom);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            EXPECT_EQ(Image->At(x, y), OnBorder(c.Outline, x, y) ? RGB(0, 0, 0) : Ground)
                << "pixel " << x << "," << y;
        }
    }
    SelectObject(Image->DC, replaced);
}

TEST_P(RectangleTest, SolidBrushFillsTheInsideWithItsValue) {
    const RectangleCase& c = GetParam();
    const HBRUSH brush = CreateSolidBrush(Ink);
    const HGDIOBJ replaced = SelectObject(Image->DC, brush);
    Rectangle(Image->DC, c.Left, c.Top, c.Right, c.Bottom);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const COLORREF expected = OnBorder(c.Outline, x, y) ? RGB(0, 0, 0)
                                      : Within(c.Outline, x, y) ? Ink
                                                                : Ground;
            EXPECT_EQ(Image->At(x, y), expected) << "pixel " << x << "," << y;
        }
    }
    // The refused deletion must leave the brush usable: the next call still gets its handle back
    // from the DC, and only then does deleting succeed.
    EXPECT_EQ(DeleteObject(brush), FALSE); // still selected
    EXPECT_EQ(SelectObject(Image->DC, replaced), static_cast<HGDIOBJ>(brush));
    EXPECT_EQ(DeleteObject(brush), TRUE);
}

// With R2_NOT and the hollow brush (the selection box): drawn once, exactly the outline's
// pixels show inverted; drawn twice, every device value is back, palette indices included.
TEST_P(RectangleTest, InvertedOutlineDrawnTwiceRestoresEveryPixel) {
    const RectangleCase& c = GetParam();
    DrawMixed(Image->DC, Width, Height);
    PaletteBlock block(TestEntries());
    // Some mixed values are palette indices, which have a visible colour only through a palette.
    const HPALETTE palette = CreatePalette(block.Get());
    const HGDIOBJ brush = SelectObject(Image->DC, GetStockObject(NULL_BRUSH));
    const int mode = SetROP2(Image->DC, R2_NOT);
    EXPECT_EQ(mode, R2_COPYPEN);

    // Each border pixel must be inverted exactly once per call. Were a corner drawn by both of its
    // sides, or a one-row shape by both top and bottom, the two inversions would cancel and the
    // pixel would look untouched.
    Rectangle(Image->DC, c.Left, c.Top, c.Right, c.Bottom);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const uint32_t original = PresentedColor(MixedValue(x, y), palette);
            const uint32_t shown = TestSeams::BitmapPresentedColor(Image->Bitmap, palette, x, y);
            // The exclusive or flips all 24 colour bits, so 0x010203 would show as 0xFEFDFC.
            EXPECT_EQ(shown, OnBorder(c.Outline, x, y) ? original ^ 0xFFFFFFu : original)
                << "pixel " << x << "," << y;
        }
    }

    Rectangle(Image->DC, c.Left, c.Top, c.Right, c.Bottom);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Compares stored values, not shown colours, so an index that came back as an
            // equal-looking RGB would fail.
            EXPECT_EQ(Image->At(x, y), MixedValue(x, y)) << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(SetROP2(Image->DC, mode), R2_NOT);
    SelectObject(Image->DC, brush);
    DeleteObject(palette);
}

// The first three rows give the same rectangle with its corners in different orders. Shapes one or
// two pixels thick are all border. Dragging from (3, 3) to (-4, -4) leaves five border pixels in
// view, along column 2 and row 2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RectangleTest,
    ::testing::Values(RectangleCase{"Ordinary", 1, 1, 6, 5, {1, 1, 6, 5}},
                      RectangleCase{"CornersSwapped", 6, 5, 1, 1, {1, 1, 6, 5}},
                      RectangleCase{"RightAndTopSwapped", 6, 1, 1, 5, {1, 1, 6, 5}},
                      RectangleCase{"WholeBitmap", 0, 0, 8, 6, {0, 0, 8, 6}},
                      RectangleCase{"TwoByTwo", 3, 2, 5, 4, {3, 2, 5, 4}},
                      RectangleCase{"OnePixel", 3, 2, 4, 3, {3, 2, 4, 3}},
                      RectangleCase{"OneRow", 1, 2, 7, 3, {1, 2, 7, 3}},
                      RectangleCase{"OneColumn", 4, 0, 5, 6, {4, 0, 5, 6}},
                      RectangleCase{"TwoRows", 1, 2, 7, 4, {1, 2, 7, 4}},
                      RectangleCase{"CornersCoincide", 4, 3, 4, 3, {0, 0, 0, 0}},
                      RectangleCase{"NoWidth", 4, 1, 4, 5, {0, 0, 0, 0}},
                      RectangleCase{"NoHeight", 1, 3, 6, 3, {0, 0, 0, 0}},
                      RectangleCase{"OverTheEdges", -2, -1, 5, 9, {-2, -1, 5, 9}},
                      RectangleCase{"BeyondTheBitmap", 10, 10, 20, 20, {10, 10, 20, 20}},
                      RectangleCase{"DraggedUpLeftPastTheOrigin", 3, 3, -4, -4, {-4, -4, 3, 3}}),
    [](const ::testing::TestParamInfo<RectangleCase>& info) {
        return std::string(info.param.Name);
    });

// Each expected result is the mode left by the call before, so the R2_NOT returned last also shows
// that the refused mode 7 changed nothing.
TEST_F(DrawTest, SetROP2ReturnsTheModeItReplacesAndRefusesOthers) {
    EXPECT_EQ(SetROP2(Image->DC, R2_NOT), R2_COPYPEN);
    EXPECT_EQ(SetROP2(Image->DC, R2_NOT), R2_NOT);
    EXPECT_EQ(SetROP2(Image->DC, 7), 0); // a mode this layer does not draw with
    EXPECT_EQ(SetROP2(Image->DC, R2_COPYPEN), R2_NOT);
    EXPECT_EQ(SetROP2(nullptr, R2_NOT), 0);
}

TEST_F(DrawTest, SelectingABrushReturnsTheOneItReplaces) {
    const HBRUSH first = CreateSolidBrush(Ink);
    const HBRUSH second = CreateSolidBrush(Ground);
    const HGDIOBJ original = SelectObject(Image->DC, first);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(SelectObject(Image->DC, second), static_cast<HGDIOBJ>(first));
    EXPECT_EQ(SelectObject(Image->DC, GetStockObject(NULL_BRUSH)), static_cast<HGDIOBJ>(second));
    EXPECT_EQ(SelectObject(Image->DC, original), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetStockObject(NULL_BRUSH), GetStockObject(NULL_BRUSH));
    // Deleting a stock object reports success but has no effect; the next line can still get it.
    EXPECT_EQ(DeleteObject(GetStockObject(NULL_BRUSH)), TRUE);
    EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
    EXPECT_EQ(DeleteObject(first), TRUE);
    EXPECT_EQ(DeleteObject(second), TRUE);
}

// Copied is the requested area cut to the 7 x 4 destination and to the 6 x 5 source moved by (X -
// SourceX, Y - SourceY). With the source starting at (-2, -1), its pixel (0, 0) lands on (2, 1),
// so a 4 x 4 request changes {2, 1, 4, 4}.
struct BlitCase {
    const char* Name;
    int X, Y, W, H, SourceX, SourceY;
    RECT Copied; // in the destination
};

class BitBltTest : public GdiTest, public ::testing::WithParamInterface<BlitCase> {};

// The source holds mixed values (an inverted one among them); the destination gets them as
// they are, only where both bitmaps reach.
TEST_P(BitBltTest, CopiesDeviceValuesAsTheyAre) {
    const BlitCase& c = GetParam();
    MemoryImage source(6, 5);
    DrawMixed(source.DC, 6, 5);
    SelectObject(source.DC, GetStockObject(NULL_BRUSH));
    SetROP2(source.DC, R2_NOT);
    // A 2 x 2 rectangle is all border, so this inverts four source pixels.
    Rectangle(source.DC, 1, 1, 3, 3);
    MemoryImage dest(7, 4);
    const HBRUSH ground = CreateSolidBrush(Ground);
    const RECT all{0, 0, 7, 4};
    FillRect(dest.DC, &all, ground);
    // The brush was passed to FillRect and never selected, so it can go at once.
    DeleteObject(ground);

    EXPECT_EQ(BitBlt(dest.DC, c.X, c.Y, c.W, c.H, source.DC, c.SourceX, c.SourceY, SRCCOPY), TRUE);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool copied = x >= c.Copied.left && x < c.Copied.right && y >= c.Copied.top &&
                                y < c.Copied.bottom;
            const COLORREF expected =
                copied ? source.At(x - c.X + c.SourceX, y - c.Y + c.SourceY) : Ground;
            EXPECT_EQ(dest.At(x, y), expected) << "pixel " << x << "," << y;
        }
    }
}

// Copying nothing still returns TRUE. In "FarAway" X + W is 4000000000, more than a 32-bit int
// holds, so the cut must not form that right edge in int.
INSTANTIATE_TEST_SUITE_P(
    Copies, BitBltTest,
    ::testing::Values(BlitCase{"Whole", 0, 0, 6, 5, 0, 0, {0, 0, 6, 4}},
                      BlitCase{"CutByTheDestination", 3, 2, 6, 5, 0, 0, {3, 2, 7, 4}},
                      BlitCase{"FromAnOffset", 0, 0, 3, 2, 2, 1, {0, 0, 3, 2}},
                      BlitCase{"SourceBeforeItsStart", 0, 0, 4, 4, -2, -1, {2, 1, 4, 4}},
                      BlitCase{"DestinationBeforeItsStart", -1, -2, 5, 5, 0, 0, {0, 0, 4, 3}},
                      BlitCase{"LargerThanBoth", -5, -5, 100, 100, -5, -5, {0, 0, 6, 4}},
                      BlitCase{"PastTheSourceEnd", 0, 0, 4, 4, 5, 4, {0, 0, 1, 1}},
                      BlitCase{"NothingOfTheSource", 0, 0, 4, 4, 6, 0, {0, 0, 0, 0}},
                      BlitCase{"NoSize", 1, 1, 0, 0, 0, 0, {0, 0, 0, 0}},
                      BlitCase{"FarAway", 2000000000, 0, 2000000000, 4, 0, 0, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.Name); });

// Within one bitmap the copy reads the source before it is overwritten, whichever way it moves.
TEST_F(DrawTest, BitBltWithinOneBitmapCopiesTheOriginalPixels) {
    for (const POINT shift :
         {POINT{1, 1}, POINT{-1, -1}, POINT{2, -1}, POINT{-2, 1}, POINT{0, 3}}) {
        // Redrawn for every shift, so that one copy does not become the source of the next. With
        // shift (1, 1), pixel (3, 3) is both read and written: a plain forward copy would put (2,
        // 2) there and then carry it on to (4, 4).
        DrawMixed(Image->DC, Width, Height);
        BitBlt(Image->DC, 2 + shift.x, 2 + shift.y, 4, 3, Image->DC, 2, 2, SRCCOPY);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const int sx = x - shift.x;
                const int sy = y - shift.y;
                const bool copied = sx >= 2 && sx < 6 && sy >= 2 && sy < 5;
                EXPECT_EQ(Image->At(x, y), copied ? MixedValue(sx, sy) : MixedValue(x, y))
                    << "shift " << shift.x << "," << shift.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawTest, BitBltRefusesWhatItCannotDo) {
    MemoryImage other(2, 2);
    EXPECT_EQ(BitBlt(Image->DC, 0, 0, 2, 2, other.DC, 0, 0, 0x00EE0086), FALSE); // not SRCCOPY
    EXPECT_EQ(BitBlt(Image->DC, 0, 0, -2, 2, other.DC, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(BitBlt(Image->DC, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY), FALSE);
    // The refused calls must draw nothing; a negative width is refused, while the zero size among
    // the copy cases is accepted.
    ExpectOnly(RECT{0, 0, 0, 0}, Ground);
}

TEST(RectTest, SetRectAndPtInRectExcludeRightAndBottom) {
    RECT rect;
    SetRect(&rect, 2, 3, 5, 7);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 3);
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(rect.bottom, 7);
    struct Case {
        POINT Point;
        bool Inside;
    };
    for (const Case c : {Case{{2, 3}, true}, Case{{4, 6}, true}, Case{{5, 3}, false},
                         Case{{2, 7}, false}, Case{{1, 4}, false}, Case{{3, 2}, false}}) {
        EXPECT_EQ(PtInRect(&rect, c.Point) != FALSE, c.Inside) << c.Point.x << "," << c.Point.y;
    }
    // SetRect keeps the order it is given; if it swapped the corners, (3, 3) would lie inside.
    SetRect(&rect, 5, 5, 2, 2); // reversed: holds no point
    EXPECT_FALSE(PtInRect(&rect, POINT{3, 3}));
}

} // namespace
