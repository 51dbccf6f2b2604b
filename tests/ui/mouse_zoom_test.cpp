// Zooming with the mouse: a rubber band while the left button is down, a view when it comes up,
// and a shown box that can be moved or replaced.

#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "ui/selection_box.h"

#include <tuple>
#include <vector>

namespace {

// Drives a child window with mouse input and checks what it leaves behind: three state flags, the
// selection rectangle, the view held by the child and by DefaultParams, and the pixels on the
// surface. The fixture fixes the client size so that expected views can be worked out by hand from
// pixel positions. Tests about the outline first render an image and keep a copy of the bare
// surface, then compare later surfaces with it. A press inside a shown box moves it and a press
// elsewhere starts a new one, so the result of a step depends on the box the earlier steps left.
struct State {
    int16_t HasSelection;
    int16_t Dragging;
    int16_t PointerInBox;
    bool operator==(const State&) const = default;
};

// GoogleTest prints a failed comparison through this operator, so a mismatch names the flag that
// differs.
std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << "{HasSelection " << s.HasSelection << ", Dragging " << s.Dragging
               << ", PointerInBox " << s.PointerInBox << "}";
}

// A view has no width: the left edge, the top edge and the height in units are all that a
// selection sets.
struct View {
    double LeftX;
    double TopY;
    double YExtent;
};

class MouseZoomTest : public ChildDriverTest {
protected:
    // A client area 400 pixels high: before any image the scale is 400 / 2.5 = 160.
    static constexpr int Width = 320;
    static constexpr int Height = 400;
    static constexpr double Scale = 160.0;

    void SetUp() override {
        ChildDriverTest::SetUp();
        // The numbers worked by hand hold only at this size, since the scale comes from the client
        // height.
        SetClientSize(Child, Width, Height);
    }

    // Gathers the flags into one value, so that a single comparison checks all three together.
    State StateNow() const { return {Child->HasSelection, Child->Dragging, Child->PointerInBox}; }

    // The view a rectangle selects on the start view at 160 pixels per unit, worked by hand.
    static View Selected(int left, int top, int bottom) {
        // Pixel rows count downwards while TopY grows upwards, hence the subtraction. For left 80,
        // top 40 and bottom 200 this gives -2.1 + 0.5 = -1.6, 1.25 - 0.25 = 1.0 and 160 / 160 =
        // 1.0. The right side has no part in the view.
        return {-2.1 + left / Scale, 1.25 - top / Scale, (bottom - top) / Scale};
    }

    // Compares with a tolerance of a few units in the last place, because the hand-worked sums may
    // round differently from the child's.
    void ExpectChildView(const View& v) {
        EXPECT_DOUBLE_EQ(Child->LeftX, v.LeftX);
        EXPECT_DOUBLE_EQ(Child->TopY, v.TopY);
        EXPECT_DOUBLE_EQ(Child->YExtent, v.YExtent);
    }

    // Checked apart from the child because the two can differ: after a dropped drag the child is
    // back at the start view while DefaultParams keeps the last accepted one.
    void ExpectDefaultView(const View& v) {
        EXPECT_DOUBLE_EQ(DefaultParams.LeftX, v.LeftX);
        EXPECT_DOUBLE_EQ(DefaultParams.TopY, v.TopY);
        EXPECT_DOUBLE_EQ(DefaultParams.YExtent, v.YExtent);
    }

    void ExpectRect(int left, int top, int right, int bottom) {
        EXPECT_EQ(Child->SelectionRect.left, left);
        EXPECT_EQ(Child->SelectionRect.top, top);
        EXPECT_EQ(Child->SelectionRect.right, right);
        EXPECT_EQ(Child->SelectionRect.bottom, bottom);
    }

    // Drawing the box at these corners once more erases it: true when the surface then is the
    // image again, that is when the box on screen is exactly there.
    bool BoxShownAt(int left, int top, int right, int bottom, const std::vector<COLORREF>& image) {
        TSelectionBox probe(static_cast<int16_t>(left), static_cast<int16_t>(top),
                            static_cast<int16_t>(right), static_cast<int16_t>(bottom));
        HDC dc = GetDC(Child->HWindow);
        // The outline inverts pixels, so a second drawing at the same corners cancels the first.
        // At other corners it would add a second outline and the surface would not match the
        // image.
        probe.Draw(dc);
        const bool erased = Surface(Child) == image;
        // Inverts once more, so that the probe leaves the surface as it found it, whatever the
        // comparison gave.
        probe.Draw(dc);
        ReleaseDC(Child->HWindow, dc);
        return erased;
    }

    // Renders an image first, so that what the box covers is not all one colour.
    std::vector<COLORREF> CalculatedImage() {
        Command(CM_CALCULATE);
        // An ASSERT cannot stand here, because it returns without a value and this function has to
        // return one.
        EXPECT_NE(Child->MemoryDC, nullptr);
        // Call this before any box is drawn: the copy stands for the bare image in every later
        // comparison.
        return Surface(Child);
    }
};

TEST_F(MouseZoomTest, TheWorkedExampleSetsTheViewInTheChildAndInDefaultParams) {
    Drag(80, 40, 240, 200);

    EXPECT_DOUBLE_EQ(Child->LeftX, -1.6);
    EXPECT_DOUBLE_EQ(Child->TopY, 1.0);
    EXPECT_DOUBLE_EQ(Child->YExtent, 1.0);
    EXPECT_DOUBLE_EQ(Child->Magnification, 1.0);
    ExpectDefaultView({-1.6, 1.0, 1.0});
    // Selecting changes the child's own view only. The image on screen was made for the old view,
    // so its scale and left edge stay as they were.
    EXPECT_EQ(Child->ImageView.PixelsPerUnit, 160.0) << "the unscaled image view keeps its scale";
    EXPECT_EQ(Child->ImageView.LeftX, -2.1);
    ExpectRect(80, 40, 240, 200);
    EXPECT_EQ(StateNow(), (State{1, 0, 0}));
    ASSERT_NE(Child->SelectionBox, nullptr);
}

TEST_F(MouseZoomTest, TheFourStatesFollowPressesMovesAndReleases) {
    EXPECT_EQ(StateNow(), (State{0, 0, 0})) << "no selection";
    MoveTo(20, 30);
    EXPECT_EQ(StateNow(), (State{0, 0, 0})) << "no box to be inside of";
    Press(20, 30);
    EXPECT_EQ(StateNow(), (State{1, 1, 0})) << "drawing";
    // A press makes an empty rectangle, with both corners at the pointer.
    ExpectRect(20, 30, 20, 30);
    MoveTo(100, 90);
    EXPECT_EQ(StateNow(), (State{1, 1, 0})) << "drawing";
    ExpectRect(20, 30, 100, 90);
    Release(100, 90);
    EXPECT_EQ(StateNow(), (State{1, 0, 0})) << "shown";

    // The box now spans 20 to 100 across and 30 to 90 down, so this point lies inside and the next
    // press moves the box instead of drawing.
    MoveTo(50, 50);
    EXPECT_EQ(StateNow(), (State{1, 0, 1})) << "shown, pointer inside";
    Press(50, 50);
    EXPECT_EQ(StateNow(), (State{1, 1, 1})) << "moving";
    // Shifts the box by 5 and 2 to (25,32)-(105,92). The pointer travels with it and so stays
    // inside.
    MoveTo(55, 52);
    EXPECT_EQ(StateNow(), (State{1, 1, 1})) << "moving";
    Release(55, 52);
    EXPECT_EQ(StateNow(), (State{1, 0, 1})) << "a move ends shown";

    MoveTo(200, 300);
    EXPECT_EQ(StateNow(), (State{1, 0, 0})) << "shown, pointer outside";
    Press(200, 300);
    EXPECT_EQ(StateNow(), (State{1, 1, 0})) << "drawing anew";
    ExpectRect(200, 300, 200, 300);
    // Released where it was pressed, the rectangle has no size and is dropped together with its
    // box.
    Release(200, 300);
    EXPECT_EQ(StateNow(), (State{0, 0, 0})) << "a click leaves no selection";
    EXPECT_EQ(Child->SelectionBox, nullptr);
}

// A box whose pointer-side edge is on the boundary: PtInRect leaves out right and bottom.
TEST_F(MouseZoomTest, ThePointerIsInsideTheBoxUpToButNotIncludingItsRightAndBottom) {
    Drag(20, 30, 100, 90);
    // With the box at (20,30)-(100,90), the first two points are its first and last inside pixels.
    // The other three lie on the right edge, on the bottom edge and one pixel left of the box.
    for (auto [x, y, inside] :
         {std::tuple{20, 30, 1}, std::tuple{99, 89, 1}, std::tuple{100, 50, 0},
          std::tuple{50, 90, 0}, std::tuple{19, 50, 0}}) {
        MoveTo(x, y);
        EXPECT_EQ(Child->PointerInBox, inside) << x << "," << y;
    }
}

TEST_F(MouseZoomTest, ADragBecomesASelectionOnlyWhenBothSidesExceedFourPixels) {
    struct Case {
        int X1, Y1, X2, Y2;
        bool Accepted;
    };
    // The limit is tested from both sides: 14 - 10 = 4 is refused even when the other side is 100
    // long, and 15 - 10 = 5 is enough.
    const Case cases[] = {
        {10, 10, 10, 10, false},    // a click
        {10, 10, 14, 110, false},   // 4 across
        {10, 10, 110, 14, false},   // 4 down
        {10, 10, 14, 14, false},    // 4 each way
        {110, 110, 106, 10, false}, // 4 across, dragged leftwards
        {10, 10, 15, 15, true},     // 5 each way
        {15, 15, 10, 10, true},     // the same, reversed
    };
    // An earlier accepted selection: DefaultParams keeps its view through a dropped one.
    Drag(150, 200, 250, 300);
    // Works out to a left edge of -1.1625, a top of 0 and an extent of 100 / 160 = 0.625, which
    // makes the magnification 1.6.
    const View accepted = Selected(150, 200, 300);
    const double acceptedMagnification = Child->Magnification;
    ExpectDefaultView(accepted);

    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << c.X1 << "," << c.Y1 << ")-(" << c.X2 << "," << c.Y2 << ")");
        // Each drag starts outside any box, so it draws a new rectangle.
        Drag(c.X1, c.Y1, c.X2, c.Y2);
        if (c.Accepted) {
            // The drag may run backwards, so the corners are put in order first. Both accepted
            // cases give left 10, top 10 and bottom 15: an extent of 5 / 160 = 0.03125 and a
            // magnification of 32.
            const View v =
                Selected(std::min(c.X1, c.X2), std::min(c.Y1, c.Y2), std::max(c.Y1, c.Y2));
            EXPECT_EQ(StateNow(), (State{1, 0, 0}));
            ExpectChildView(v);
            ExpectDefaultView(v);
            EXPECT_DOUBLE_EQ(Child->Magnification, 1 / v.YExtent);
            // Back to the earlier selection for the next case.
            Drag(150, 200, 250, 300);
        } else {
            EXPECT_EQ(StateNow(), (State{0, 0, 0}));
            EXPECT_EQ(Child->SelectionBox, nullptr);
            // A dropped drag puts the child's edges and extent back to the start view, while
            // DefaultParams and the magnification keep the earlier selection's values.
            ExpectChildView({-2.1, 1.25, 2.5});
            ExpectDefaultView(accepted);
            EXPECT_EQ(Child->Magnification, acceptedMagnification);
            Drag(150, 200, 250, 300);
        }
    }
}

TEST_F(MouseZoomTest, ADragInAnyDirectionOverTheSameRectangleGivesTheSameView) {
    Drag(10, 20, 110, 70);
    const View forward = {Child->LeftX, Child->TopY, Child->YExtent};
    ExpectChildView(Selected(10, 20, 70));

    for (auto [x1, y1, x2, y2] :
         {std::tuple{110, 70, 10, 20}, std::tuple{10, 70, 110, 20}, std::tuple{110, 20, 10, 70}}) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
        // The click also puts the child back to the start view. Otherwise the forward view would
        // still be there, and the checks below could pass without the new drag doing anything.
        Drag(200, 300, 200, 300); // a click outside drops the last one
        Drag(x1, y1, x2, y2);
        ExpectRect(10, 20, 110, 70);
        // Exact equality is meant: every direction ends in the same whole-number rectangle, so the
        // same arithmetic must give the same bits.
        EXPECT_EQ(Child->LeftX, forward.LeftX);
        EXPECT_EQ(Child->TopY, forward.TopY);
        EXPECT_EQ(Child->YExtent, forward.YExtent);
    }
}

TEST_F(MouseZoomTest, TheReleasePointDecidesTheRectangleAndWhereTheBoxIsShown) {
    const std::vector<COLORREF> image = CalculatedImage();
    MoveTo(10, 10);
    Press(10, 10);
    MoveTo(60, 50);
    // The last move stopped at (60,50), so only the point carried by the release itself can
    // produce the corner (100,80).
    ReleaseMessage(100, 80);

    ExpectRect(10, 10, 100, 80);
    const double scale = Height / 2.5;
    EXPECT_DOUBLE_EQ(Child->LeftX, -2.1 + 10 / scale);
    EXPECT_DOUBLE_EQ(Child->YExtent, 70 / scale);
    EXPECT_TRUE(BoxShownAt(10, 10, 100, 80, image)) << "the box is not shown where it selects";
}

TEST_F(MouseZoomTest, ARectangleDrawnOutsideTheClientAreaWhileCapturedIsConverted) {
    MoveTo(50, 60);
    Press(50, 60);
    MoveTo(-20, -30);
    // Swings from beyond the left edge to beyond the right one and back, so the rectangle flips
    // around its starting corner while outside the client area.
    MoveTo(Width + 40, -30);
    MoveTo(-20, -30);
    Release(-20, -30);

    ExpectRect(-20, -30, 50, 60);
    // By hand: -2.1 - 20 / 160 = -2.225, 1.25 + 30 / 160 = 1.4375, and a height of 90 pixels / 160
    // = 0.5625.
    ExpectChildView({-2.225, 1.4375, 0.5625});
    EXPECT_LT(Child->LeftX, -2.1) << "left of the image";
    EXPECT_GT(Child->TopY, 1.25) << "above the image";
    EXPECT_EQ(StateNow(), (State{1, 0, 0}));
}

TEST_F(MouseZoomTest, MovingAShownBoxKeepsItsSizeAndTheViewFollowsIt) {
    const std::vector<COLORREF> image = CalculatedImage();
    const double scale = Child->ImageView.PixelsPerUnit;
    Drag(20, 30, 100, 90);

    MoveTo(50, 50);
    Press(50, 50);
    MoveTo(60, 45);
    MoveTo(70, 70);
    Release(70, 70);

    // Only the whole way from press to release counts: (50,50) to (70,70) shifts each corner by
    // 20, whatever detour the moves between took.
    ExpectRect(40, 50, 120, 110);
    EXPECT_EQ(StateNow(), (State{1, 0, 1}));
    EXPECT_DOUBLE_EQ(Child->LeftX, -2.1 + 40 / scale);
    EXPECT_DOUBLE_EQ(Child->TopY, 1.25 - 50 / scale);
    EXPECT_DOUBLE_EQ(Child->YExtent, 60 / scale);
    EXPECT_DOUBLE_EQ(DefaultParams.LeftX, Child->LeftX);
    EXPECT_DOUBLE_EQ(DefaultParams.TopY, Child->TopY);
    EXPECT_TRUE(BoxShownAt(40, 50, 120, 110, image));
}

TEST_F(MouseZoomTest, PressingOutsideAShownBoxErasesItAndStartsANewOne) {
    const std::vector<COLORREF> image = CalculatedImage();
    Drag(20, 30, 100, 90);
    // Without a visible outline here, the check that the press erases it would pass for nothing.
    ASSERT_NE(Surface(Child), image);

    MoveTo(150, 150);
    Press(150, 150);
    // Compared before any move: the old outline must already be gone, and the new rectangle, still
    // empty, must show nothing.
    EXPECT_EQ(Surface(Child), image) << "the old outline stays after the press";
    ExpectRect(150, 150, 150, 150);
    MoveTo(200, 220);
    Release(200, 220);

    ExpectRect(150, 150, 200, 220);
    const double scale = Child->ImageView.PixelsPerUnit;
    EXPECT_DOUBLE_EQ(Child->LeftX, -2.1 + 150 / scale);
    EXPECT_TRUE(BoxShownAt(150, 150, 200, 220, image));
}

TEST_F(MouseZoomTest, AnAcceptedBoxSurvivesARepaint) {
    const std::vector<COLORREF> image = CalculatedImage();
    Drag(20, 30, 100, 90);
    const std::vector<COLORREF> withBox = Surface(Child);
    ASSERT_NE(withBox, image);

    Repaint(Child);
    EXPECT_EQ(Surface(Child), withBox);
    // Inverting twice would cancel out, so this also shows that the repaint did not draw the box
    // over one already there.
    EXPECT_TRUE(BoxShownAt(20, 30, 100, 90, image));
}

TEST_F(MouseZoomTest, ANewChildStartsFromAnAcceptedSelectionsView) {
    Drag(80, 40, 240, 200);
    TMyMDIChild* made = CreateChild();
    ASSERT_NE(made, nullptr);
    // These values all differ from the start view of -2.1, 1.25 and 2.5, so a child that ignored
    // the selection would fail.
    EXPECT_DOUBLE_EQ(made->LeftX, -1.6);
    EXPECT_DOUBLE_EQ(made->TopY, 1.0);
    EXPECT_DOUBLE_EQ(made->YExtent, 1.0);
    EXPECT_DOUBLE_EQ(made->Magnification, 1.0);
}

// The rubber band inverts outlines and never repaints: erasing it leaves the image untouched.
TEST_F(MouseZoomTest, AfterTheBoxIsErasedTheSurfaceIsWhatItWasBeforeItWasDrawn) {
    const std::vector<COLORREF> image = CalculatedImage();
    MoveTo(30, 30);
    Press(30, 30);
    // The band grows, changes shape, crosses to the left of its starting corner, leaves the client
    // area and at last shrinks to 1 by 3 pixels, which is too small to be accepted.
    for (auto [x, y] : {std::pair{90, 120}, std::pair{140, 40}, std::pair{10, 200},
                        std::pair{-15, 5}, std::pair{31, 33}}) {
        MoveTo(x, y);
        if (x != 31) {
            EXPECT_NE(Surface(Child), image) << "no outline at " << x << "," << y;
        }
    }
    Release(31, 33);
    EXPECT_EQ(StateNow(), (State{0, 0, 0}));
    EXPECT_EQ(Surface(Child), image) << "a dropped rubber band left pixels behind";

    // The other way a box goes: it is accepted and shown first, then erased by a click outside it.
    Drag(40, 50, 200, 250);
    MoveTo(300, 390);
    Press(300, 390);
    Release(300, 390);
    EXPECT_EQ(Surface(Child), image) << "an erased box left pixels behind";
}

} // namespace
