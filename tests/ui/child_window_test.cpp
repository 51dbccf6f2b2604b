// A child's window: repainting, the selection box it draws, and its cursors.

#include "tests/ui/ui_test_fixture.h"
#include "ui/selection_box.h"

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;

// Works on the first child. Width and Height are read once in SetUp and give the surface vectors
// their layout, so a test must not resize the window.
class ChildWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Child = Children().at(0);
        RECT client;
        GetClientRect(Child->HWindow, &client);
        Width = client.right - client.left;
        Height = client.bottom - client.top;
        // The boxes in these tests reach as far as x 35 and y 38, so a client area above 40 each
        // way holds them whole.
        ASSERT_GT(Width, 40);
        ASSERT_GT(Height, 40);
    }

    std::vector<COLORREF> Surface() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                pixels.push_back(TestSeams::SurfaceDeviceValue(Child->HWindow, x, y));
            }
        }
        return pixels;
    }

    // The pixels where two surfaces differ.
    std::set<Pixel> Changed(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) const {
        std::set<Pixel> changed;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                // Pixel (x, y) sits at y * Width + x, the order in which Surface pushes them.
                if (a[y * Width + x] != b[y * Width + x]) {
                    changed.insert({x, y});
                }
            }
        }
        return changed;
    }

    // Every pixel a palette index of its own position, so that nothing looks alike by chance.
    void DrawPattern() {
        HDC dc = GetDC(Child->HWindow);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                // The indices run from 0 to 128. Going right adds 7 and going down adds 3, modulo
                // 129, so direct neighbours always differ; pixel (5, 6) gets 35 + 18 = 53.
                SetPixel(dc, x, y, PALETTEINDEX(static_cast<WORD>((x * 7 + y * 3) % 129)));
            }
        }
        ReleaseDC(Child->HWindow, dc);
    }

    // What drawing the box once changes on the pattern.
    std::set<Pixel> OutlineOf(TSelectionBox& box) {
        // Redrawing the pattern wipes whatever an earlier call left. The box itself stays on the
        // surface afterwards, so callers that need a fresh start must draw or repaint again.
        DrawPattern();
        const std::vector<COLORREF> before = Surface();
        HDC dc = GetDC(Child->HWindow);
        box.Draw(dc);
        ReleaseDC(Child->HWindow, dc);
        return Changed(before, Surface());
    }

    void Repaint() {
        InvalidateRect(Child->HWindow, nullptr, TRUE);
        ProcessPending();
    }

    TMyMDIChild* Child = nullptr;
    int Width = 0;
    int Height = 0;
};

TEST_F(ChildWindowTest, ASelectionBoxDrawnTwiceLeavesEveryPixelAsItWas) {
    DrawPattern();
    const std::vector<COLORREF> pattern = Surface();
    TSelectionBox box(5, 6, 30, 25);
    HDC dc = GetDC(Child->HWindow);
    box.Draw(dc);
    // Taken between the two draws, while the box is visible. The second draw must then undo the
    // first.
    const std::set<Pixel> outline = Changed(pattern, Surface());
    box.Draw(dc);
    ReleaseDC(Child->HWindow, dc);
    EXPECT_TRUE(Changed(pattern, Surface()).empty());

    ASSERT_FALSE(outline.empty());
    // A corner, then points halfway along the top and left edges, then the middle: (5 + 30) / 2
    // gives 17 and (6 + 25) / 2 gives 15.
    EXPECT_TRUE(outline.count({5, 6}));
    EXPECT_TRUE(outline.count({17, 6}));
    EXPECT_TRUE(outline.count({5, 15}));
    EXPECT_FALSE(outline.count({17, 15})) << "the box is hollow";
    // The limits include 30 and 25, so the test holds whether or not the far edges are drawn on
    // those very coordinates.
    for (const Pixel& p : outline) {
        EXPECT_TRUE(p.first >= 5 && p.first <= 30 && p.second >= 6 && p.second <= 25)
            << p.first << "," << p.second;
    }
}

TEST_F(ChildWindowTest, ASelectionBoxIsTheSameWhicheverCornersItIsGiven) {
    TSelectionBox ordered(5, 6, 30, 25);
    const std::set<Pixel> outline = OutlineOf(ordered);
    // Both pairs of coordinates swapped, then only left and right, then only top and bottom.
    for (auto [left, top, right, bottom] :
         {std::tuple{30, 25, 5, 6}, std::tuple{30, 6, 5, 25}, std::tuple{5, 25, 30, 6}}) {
        SCOPED_TRACE(::testing::Message() << left << "," << top << "," << right << "," << bottom);
        TSelectionBox box(static_cast<int16_t>(left), static_cast<int16_t>(top),
                          static_cast<int16_t>(right), static_cast<int16_t>(bottom));
        EXPECT_EQ(OutlineOf(box), outline);
    }
}

// The first Reposition of a new box starts by drawing it at the point of the press.
TEST_F(ChildWindowTest, ABoxWhoseCornersCoincideChangesNoPixel) {
    TSelectionBox box(12, 14, 12, 14);
    EXPECT_TRUE(OutlineOf(box).empty());
}

TEST_F(ChildWindowTest, RepositionMovesTheOutlineAndRestoresTheOldOne) {
    TSelectionBox target(20, 22, 35, 38);
    // Measured first, on a pattern of its own. The pattern is drawn again below because this
    // leaves the target box on the surface.
    const std::set<Pixel> targetOutline = OutlineOf(target);

    DrawPattern();
    const std::vector<COLORREF> pattern = Surface();
    TSelectionBox box(3, 4, 15, 16);
    HDC dc = GetDC(Child->HWindow);
    box.Draw(dc);
    // The old and new boxes do not overlap, so any pixel of the old outline left behind would
    // appear as an extra change.
    box.Reposition(dc, 20, 22, 35, 38);
    ReleaseDC(Child->HWindow, dc);
    EXPECT_EQ(Changed(pattern, Surface()), targetOutline);
    EXPECT_EQ(box.Left, 20);
    EXPECT_EQ(box.Top, 22);
    EXPECT_EQ(box.Right, 35);
    EXPECT_EQ(box.Bottom, 38);
}

TEST_F(ChildWindowTest, RepaintBeforeAnyImageLeavesTheBackgroundAndTheSelection) {
    DrawPattern();
    Repaint();
    const std::vector<COLORREF> background = Surface();
    for (COLORREF value : background) {
        ASSERT_EQ(value, background[0]) << "a repaint with no image leaves only the background";
    }

    Child->SelectionBox = std::make_unique<TSelectionBox>(4, 5, 25, 30);
    Child->HasSelection = 1;
    // Measuring the outline covers the window with the pattern, and the Repaint below has to clear
    // it. What then differs from the plain background must be the selection alone, at the same
    // pixels.
    const std::set<Pixel> outline = OutlineOf(*Child->SelectionBox);
    Repaint();
    EXPECT_EQ(Changed(background, Surface()), outline);
}

TEST_F(ChildWindowTest, ThePointerOverTheImageShowsTheCross) {
    TestSeams::MouseInput(Child->HWindow, WM_MOUSEMOVE, Width / 2, Height / 2);
    ProcessPending();
    EXPECT_EQ(TestSeams::CursorShownOver(Child->HWindow), LoadCursor(0, IDC_CROSS));
}

// PointerInBox is set on the child directly, so these cases need neither a selection nor a pointer
// move.
struct CursorCase {
    const char* Name;
    int16_t PointerInBox;
    bool Hand;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.Name;
}

class ChildCursorTest : public ChildWindowTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(ChildCursorTest, OverTheClientAreaShowsTheCrossOrOverTheBoxTheHand) {
    ASSERT_NE(Child->CrossCursor, nullptr);
    ASSERT_NE(Child->HandCursor, nullptr);
    // LoadCursor returns the same shared handle each time for the same cursor, so comparing
    // handles is enough.
    EXPECT_EQ(Child->CrossCursor, LoadCursor(0, IDC_CROSS));
    EXPECT_EQ(Child->HandCursor, LoadCursor(Child->GetModule(), "HAND"));
    EXPECT_NE(Child->CrossCursor, Child->HandCursor);

    Child->PointerInBox = GetParam().PointerInBox;
    // Starting from the arrow, which is neither expected cursor, means that a handler that sets
    // nothing fails the test.
    SetCursor(LoadCursor(0, IDC_ARROW));
    // WM_SETCURSOR carries the window in wParam, and in lParam the hit-test code in the low word
    // with the mouse message in the high one.
    TMessage msg{Child->HWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(Child->HWindow),
                 MAKELONG(HTCLIENT, WM_MOUSEMOVE), 0};
    ASSERT_TRUE(Child->Respond(TResponseRange::Message, WM_SETCURSOR, msg));
    // SetCursor returns the cursor it replaces, which is how the one chosen by the handler is
    // read.
    HCURSOR shown = SetCursor(nullptr);
    EXPECT_EQ(shown, GetParam().Hand ? Child->HandCursor : Child->CrossCursor);
    // The flag was set with no box behind it, so it is cleared before the fixture is torn down.
    Child->PointerInBox = 0;
}

INSTANTIATE_TEST_SUITE_P(PointerPlaces, ChildCursorTest,
                         ::testing::Values(CursorCase{"OutsideTheBox", 0, false},
                                           CursorCase{"InsideTheBox", 1, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
