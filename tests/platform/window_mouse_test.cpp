// The mouse over a window: positions in client device pixels as signed words, capture, the
// cursor a window asks for in WM_SETCURSOR, and the system and program cursors and icons.

#include "platform/windows/cursors.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/window_test_support.h"

#include <QCursor>
#include <QWidget>

namespace {

// Sends mouse input to a child window and checks the messages it hears, the cursor shown over it
// and the holder of the capture. The fixture empties the log once the window stands, so that a
// test counts just the messages its own input caused. The mouse tests then drive the window and
// read the result from the log, the cursor seams or a return value. Cursor and icon handles are
// compared directly, which rests on a repeated load giving the same handle.
class MouseTest : public OneChildTest {
protected:
    void SetUp() override {
        OneChildTest::SetUp();
        Log().clear();
    }
};

struct PositionCase {
    const char* Name;
    UINT Message;
    int X;
    int Y;
    // The cases with a position outside the client, such as -15, -4, hold the capture, as a window
    // hears of the mouse out there only while it has it.
    bool Captured;
};

class PositionTest : public MouseTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, ThePositionIsInClientPixelsAsSignedWords) {
    const PositionCase& c = GetParam();
    if (c.Captured) {
        SetCapture(Child->HWindow);
    }
    TestSeams::MouseInput(Child->HWindow, c.Message, c.X, c.Y);
    // Released before the checks, because a failing ASSERT_EQ leaves the test at once and would
    // hand the capture on to later tests.
    if (c.Captured) {
        ReleaseCapture();
    }
    const std::vector<Heard> heard = LogOf(c.Message);
    ASSERT_EQ(heard.size(), 1u);
    // The macro widens the low word with its sign: -15 travels as 0xFFF1 and comes back as -15,
    // where LOWORD would give 65521.
    EXPECT_EQ(GET_X_LPARAM(heard[0].LParam), c.X);
    EXPECT_EQ(GET_Y_LPARAM(heard[0].LParam), c.Y);
    // WM_SETCURSOR comes before a move, unless the mouse is captured.
    const std::size_t setCursors = LogOf(WM_SETCURSOR).size();
    // The condition binds before the question mark: the plain move expects 1, while a press, a
    // release and a captured move expect 0.
    EXPECT_EQ(setCursors, c.Message == WM_MOUSEMOVE && !c.Captured ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PositionTest,
    ::testing::Values(PositionCase{"Press", WM_LBUTTONDOWN, 10, 20, false},
                      PositionCase{"Release", WM_LBUTTONUP, 0, 0, false},
                      PositionCase{"Move", WM_MOUSEMOVE, 33, 7, false},
                      PositionCase{"CapturedMoveLeftAndAbove", WM_MOUSEMOVE, -15, -4, true},
                      PositionCase{"CapturedMoveFarBeyond", WM_MOUSEMOVE, 900, 700, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MouseTest, WMSetCursorCarriesHTClientAndShowsTheCursorTheHandlerSets) {
    const HCURSOR cross = LoadCursor(0, IDC_CROSS);
    Child->CursorToSet = cross;
    TestSeams::MouseInput(Child->HWindow, WM_MOUSEMOVE, 5, 5);
    const std::vector<Heard> asked = LogOf(WM_SETCURSOR);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(LOWORD(asked[0].LParam), HTCLIENT);
    EXPECT_EQ(TestSeams::CursorShownOver(Child->HWindow), cross);
    EXPECT_EQ(LookupWindow(Child->HWindow)->Presenter->cursor().shape(), Qt::CrossCursor);

    // With no handler taking it, the class cursor (the arrow) is shown.
    Child->CursorToSet = 0;
    TestSeams::MouseInput(Child->HWindow, WM_MOUSEMOVE, 6, 5);
    EXPECT_EQ(TestSeams::CursorShownOver(Child->HWindow), LoadCursor(0, IDC_ARROW));
}

TEST_F(MouseTest, ACursorSetInTheMiddleOfACommandShowsEverywhereUntilTheMouseMoves) {
    const HCURSOR wait = LoadCursor(0, IDC_WAIT);
    // Puts a known cursor in place, so that the next call has a sure return value, and keeps the
    // earlier one to put back at the end.
    const HCURSOR before = SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(SetCursor(wait), LoadCursor(0, IDC_ARROW)) << "SetCursor returns the one replaced";
    EXPECT_EQ(TestSeams::CursorShownOver(Child->HWindow), wait);
    EXPECT_EQ(TestSeams::CursorShownOver(Frame->HWindow), wait);
    TestSeams::MouseInput(Child->HWindow, WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(TestSeams::CursorShownOver(Child->HWindow), LoadCursor(0, IDC_ARROW));
    SetCursor(before);
    TestSeams::MouseInput(Child->HWindow, WM_MOUSEMOVE, 5, 6);
}

TEST_F(MouseTest, CaptureIsReleasedAndForgottenWithItsWindow) {
    EXPECT_EQ(SetCapture(Child->HWindow), static_cast<HWND>(0));
    EXPECT_EQ(SetCapture(Child->HWindow), Child->HWindow);
    const HWND handle = Child->HWindow;
    Child->Destroy();
    Pump();
    // SetCapture hands back the previous holder, so passing 0 asks who had the capture and leaves
    // nobody with it.
    EXPECT_EQ(SetCapture(0), static_cast<HWND>(0)) << "a destroyed window kept the capture";
    EXPECT_FALSE(IsWindow(handle));
}

struct CursorCase {
    const char* Name;
    // 0 asks for a system cursor, Program for one from the program's script.
    HINSTANCE Instance;
    ResourceName Resource;
    Qt::CursorShape Shape; // Qt::BitmapCursor for a program cursor
};

class LoadCursorTest : public WindowTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(LoadCursorTest, LoadsTheCursorOnceForAllCalls) {
    const CursorCase& c = GetParam();
    TestSeams::UseResourceScript(nullptr);
    const HCURSOR cursor = LoadCursor(c.Instance, c.Resource);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(LoadCursor(c.Instance, c.Resource), cursor);
    EXPECT_EQ(cursor->Cursor.shape(), c.Shape);
}

const HINSTANCE Program = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1));

INSTANTIATE_TEST_SUITE_P(Cursors, LoadCursorTest,
                         ::testing::Values(CursorCase{"Arrow", 0, IDC_ARROW, Qt::ArrowCursor},
                                           CursorCase{"Cross", 0, IDC_CROSS, Qt::CrossCursor},
                                           CursorCase{"Wait", 0, IDC_WAIT, Qt::WaitCursor},
                                           CursorCase{"Hand", Program, "HAND", Qt::BitmapCursor}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WindowTest, TheHandHasItsHotSpotAtTheFingertipAndNamesIgnoreCase) {
    TestSeams::UseResourceScript(nullptr);
    const HCURSOR hand = LoadCursor(Program, "HAND");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursor(Program, "hand"), hand);
    EXPECT_EQ(hand->Cursor.hotSpot(), QPoint(11, 0));
    EXPECT_EQ(LoadCursor(Program, "NO_SUCH_CURSOR"), nullptr);
    EXPECT_EQ(LoadCursor(0, 12345), nullptr);

    const HICON icon = LoadIcon(Program, "snapshot");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(Program, "SNAPSHOT"), icon);
    EXPECT_FALSE(icon->Icon.isNull());
    // value(0) gives an invalid QSize when the icon has no sizes, so an empty list fails the
    // comparison instead of being read out of range.
    EXPECT_EQ(icon->Icon.availableSizes().value(0), QSize(32, 32));
}

} // namespace
