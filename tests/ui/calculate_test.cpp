// "Calculate" on a child: the view it renders, the stored image and the window it draws into,
// the stop dialog, a key that stops it, and a bitmap that cannot be had. The images are
// checked against the batch renderer, which renders the same views without any window.

#include "engine/complex_function.h"
#include "engine/point_color.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "tests/ui/pgm_file.h"
#include "ui/selection_box.h"
#include "ui/stop_dialog.h"

#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every pixel's palette index as vortilux-render gives it for the view at this size.
std::vector<uint8_t> RenderIndices(const FractalParams& r, int width, int height) {
    static int runs = 0;
    const std::string path = ::testing::TempDir() + "calculate_test_" + std::to_string(getpid()) +
                             "_" + std::to_string(++runs) + ".pgm";
    char command[1024];
    std::snprintf(command, sizeof command,
                  "'%s' --no-progress --size %dx%d --left=%.17g --top=%.17g --extent=%.17g "
                  "--iterations=%d --type=%d --function=%d --accuracy=%s --indices '%s'",
                  VORTILUX_RENDER_PATH, width, height, r.LeftX, r.TopY, r.YExtent, r.MaxIterations,
                  r.FractalType, r.FunctionIndex,
                  r.CalcAllPoints ? "all" : std::to_string(r.Accuracy).c_str(), path.c_str());
    const int status = std::system(command);
    if (status != 0) {
        ADD_FAILURE() << "vortilux-render failed (" << status << "): " << command;
        return {};
    }
    std::vector<uint8_t> indices = ReadPgm(path, width, height);
    std::remove(path.c_str());
    return indices;
}

// A window that counts the key presses that reach it.
class TKeyRecorder : public TWindow {
public:
    TKeyRecorder() : TWindow(nullptr, "keys") {}
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override {
        if (range == TResponseRange::Message && id == WM_KEYDOWN) {
            ++KeyDowns;
            return true;
        }
        return TWindow::Respond(range, id, msg);
    }
    int KeyDowns = 0;
};

class CalculateTest : public ChildDriverTest {
protected:
    static constexpr int Width = 200;
    static constexpr int Height = 150;

    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, Width, Height);
    }

    void TearDown() override {
        if (TWindowsObject* recorder = Recorder.Get()) {
            recorder->Destroy();
        }
        ChildDriverTest::TearDown();
    }

    TKeyRecorder* MakeRecorder() {
        Recorder =
            static_cast<TKeyRecorder*>(Frame()->GetApplication()->MakeWindow(new TKeyRecorder));
        ProcessPending();
        return Recorder.Get();
    }

    // Chooses "Calculate" without running the queue afterwards, so that what the rendering
    // left in the queue can be looked at.
    void CalculateOnly() { TestSeams::RouteMenuCommand(Frame(), CM_CALCULATE); }

    static std::vector<COLORREF> AsDeviceValues(const std::vector<uint8_t>& indices) {
        std::vector<COLORREF> values;
        values.reserve(indices.size());
        for (uint8_t index : indices) {
            values.push_back(PALETTEINDEX(index));
        }
        return values;
    }

    // The stored image and the window hold, pixel for pixel, what the batch renderer gives.
    void ExpectImageOf(TMyMDIChild* child, const FractalParams& r) {
        const RECT client = ClientRect(child);
        ASSERT_EQ(child->ImageWidth, client.right);
        ASSERT_EQ(child->ImageHeight, client.bottom);
        ASSERT_NE(child->ImageBitmap, nullptr);
        const std::vector<COLORREF> expected =
            AsDeviceValues(RenderIndices(r, client.right, client.bottom));
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(StoredImage(child) == expected) << "the stored image differs";
        EXPECT_TRUE(Surface(child) == expected) << "the window differs";
    }

    // The cursor shown now (setting one returns the one it replaces).
    static HCURSOR CursorNow() {
        const HCURSOR shown = SetCursor(0);
        SetCursor(shown);
        return shown;
    }

    int StopDialogObjects(TMyMDIChild* child) const {
        int count = 0;
        for (TWindowsObject* object : child->Children()) {
            count += dynamic_cast<TStopDialog*>(object) != nullptr;
        }
        return count;
    }

    TObjectRef<TKeyRecorder> Recorder;
};

TEST_F(CalculateTest, OnANewChildRendersTheStartViewIntoTheStoredImageAndTheWindow) {
    Command(CM_CALCULATE);

    EXPECT_EQ(Child->LeftX, -2.1);
    EXPECT_EQ(Child->TopY, 1.25);
    EXPECT_EQ(Child->YExtent, 2.5);
    EXPECT_EQ(Child->PixelsPerUnit, Height / 2.5);
    EXPECT_EQ(Child->ImageView.LeftX, -2.1);
    EXPECT_EQ(Child->ImageView.TopY, 1.25);
    EXPECT_EQ(Child->ImageView.YExtent, 2.5);
    EXPECT_EQ(Child->ImageView.PixelsPerUnit, Height / 2.5);
    EXPECT_EQ(Child->Title, "Mag: 0.4");
    EXPECT_EQ(Child->Magnification, 0.4);
    EXPECT_EQ(Child->WindowDC, nullptr) << "the window's device context was kept";
    EXPECT_EQ(Child->StopRequested, 0);
    ExpectImageOf(Child, *Child);
}

// Whatever covers the image on the window, a fill of another colour or palette indices of its
// own, a repaint restores every pixel from the stored image, the right column and the bottom
// row too.
TEST_F(CalculateTest, ARepaintRestoresEveryPixelOfTheImage) {
    Command(CM_CALCULATE);
    ASSERT_NE(Child->MemoryDC, nullptr);
    ASSERT_EQ(Child->ImageWidth, Width);
    ASSERT_EQ(Child->ImageHeight, Height);
    const std::vector<COLORREF> image = Surface(Child);
    struct Overdraw {
        const char* Name;
        void (*Draw)(HDC dc);
    };
    const Overdraw overdraws[] = {
        {"a fill",
         [](HDC dc) {
             RECT all;
             SetRect(&all, 0, 0, Width, Height);
             HBRUSH other = CreateSolidBrush(RGB(1, 2, 3));
             FillRect(dc, &all, other);
             DeleteObject(other);
         }},
        {"palette indices",
         [](HDC dc) {
             for (int y = 0; y < Height; ++y) {
                 for (int x = 0; x < Width; ++x) {
                     SetPixel(dc, x, y, PALETTEINDEX(static_cast<WORD>((x * 7 + y * 3) % 129)));
                 }
             }
         }},
    };
    for (const Overdraw& overdraw : overdraws) {
        SCOPED_TRACE(overdraw.Name);
        HDC dc = GetDC(Child->HWindow);
        overdraw.Draw(dc);
        ReleaseDC(Child->HWindow, dc);
        ASSERT_NE(Surface(Child), image);

        Repaint(Child);
        const std::vector<COLORREF> repainted = Surface(Child);
        EXPECT_TRUE(repainted == image);
        EXPECT_EQ(repainted.back(), image.back()) << "the bottom right pixel";
        for (int y = 0; y < Height; ++y) {
            EXPECT_EQ(repainted[y * Width + Width - 1], image[y * Width + Width - 1])
                << "right column, row " << y;
        }
        for (int x = 0; x < Width; ++x) {
            EXPECT_EQ(repainted[(Height - 1) * Width + x], image[(Height - 1) * Width + x])
                << "bottom row, column " << x;
        }
    }
}

TEST_F(CalculateTest, ASecondCalculateReplacesTheImageAndFollowsTheNewClientSize) {
    Command(CM_CALCULATE);
    const TestSeams::LiveObjects afterFirst = TestSeams::CountLiveObjects();

    SetClientSize(Child, 120, 90);
    Command(CM_CALCULATE);

    EXPECT_EQ(Child->ImageWidth, 120);
    EXPECT_EQ(Child->ImageHeight, 90);
    EXPECT_EQ(Child->PixelsPerUnit, 90 / 2.5);
    const TestSeams::LiveObjects afterSecond = TestSeams::CountLiveObjects();
    EXPECT_EQ(afterSecond.Bitmaps, afterFirst.Bitmaps) << "the first image was not released";
    EXPECT_EQ(afterSecond.DeviceContexts, afterFirst.DeviceContexts);
    EXPECT_EQ(afterSecond.Brushes, afterFirst.Brushes) << "fill brushes were kept";
    ExpectImageOf(Child, *Child);
}

TEST_F(CalculateTest, APendingSelectionBecomesTheViewAndItsBoxIsRemoved) {
    Command(CM_CALCULATE);
    Drag(40, 30, 120, 90);
    ASSERT_EQ(Child->HasSelection, 1);
    // At 60 pixels per unit the rectangle selects this view.
    const double left = -2.1 + 40 / 60.0;
    const double top = 1.25 - 30 / 60.0;
    const double extent = 60 / 60.0;

    Command(CM_CALCULATE);
    EXPECT_EQ(Child->HasSelection, 0);
    EXPECT_EQ(Child->SelectionBox, nullptr);
    EXPECT_EQ(Child->Dragging, 0);
    EXPECT_EQ(Child->PointerInBox, 0);
    EXPECT_DOUBLE_EQ(Child->LeftX, left);
    EXPECT_DOUBLE_EQ(Child->TopY, top);
    EXPECT_DOUBLE_EQ(Child->YExtent, extent);
    EXPECT_EQ(Child->ImageView.LeftX, Child->LeftX);
    EXPECT_EQ(Child->ImageView.TopY, Child->TopY);
    EXPECT_EQ(Child->ImageView.YExtent, Child->YExtent);
    EXPECT_EQ(Child->ImageView.PixelsPerUnit, Height / Child->YExtent);
    EXPECT_EQ(DefaultParams.LeftX, Child->LeftX);
    EXPECT_EQ(DefaultParams.YExtent, Child->YExtent);
    EXPECT_EQ(Child->Title, "Mag: 1");
    ExpectImageOf(Child, *Child);
    const std::vector<COLORREF> image = Surface(Child);
    Repaint(Child);
    EXPECT_TRUE(Surface(Child) == image) << "the box came back with the repaint";

    Command(CM_CALCULATE);
    EXPECT_DOUBLE_EQ(Child->LeftX, left);
    EXPECT_DOUBLE_EQ(Child->TopY, top);
    EXPECT_DOUBLE_EQ(Child->YExtent, extent);
    EXPECT_TRUE(Surface(Child) == image) << "a second Calculate rendered another view";
}

// The Options dialog changes the view after a selection is drawn; the selection still wins
// at the next Calculate, while the dialog's iteration limit and formula stay. The dialog left
// its own view in the last-used settings: the rendering puts the one it renders there, and a
// child made afterwards starts from it.
TEST_F(CalculateTest, APendingSelectionReplacesAViewSetInTheOptionsDialog) {
    Drag(40, 30, 120, 90);
    const double left = Child->LeftX;
    const double top = Child->TopY;
    const double extent = Child->YExtent;

    bool opened = false;
    TestSeams::OnNextModalDialog([&](HWND dialog) {
        opened = true;
        for (auto [box, text] : {std::pair{IDC_MAXITER, "250"}, std::pair{IDC_LEFTX, "0.1"},
                                 std::pair{IDC_TOPY, "0.2"}, std::pair{IDC_YEXTENT, "0.3"}}) {
            TestSeams::FocusControl(dialog, box);
            TestSeams::TypeIntoControl(dialog, box, text);
            TestSeams::FocusControl(dialog, IDCANCEL);
        }
        TestSeams::SelectComboItem(dialog, IDC_TYPE, 1);
        TestSeams::ClickControl(dialog, IDOK);
    });
    Command(CM_SETTYPE);
    ASSERT_TRUE(opened) << "the Options dialog did not open";
    ASSERT_EQ(Child->LeftX, 0.1) << "the dialog's view did not reach the child";
    ASSERT_EQ(Child->YExtent, 0.3);
    ASSERT_EQ(Child->MaxIterations, 250);
    ASSERT_EQ(Child->FractalType, 1);

    Command(CM_CALCULATE);
    EXPECT_EQ(Child->LeftX, left);
    EXPECT_EQ(Child->TopY, top);
    EXPECT_EQ(Child->YExtent, extent);
    EXPECT_EQ(Child->MaxIterations, 250);
    EXPECT_EQ(Child->FractalType, 1);
    ExpectImageOf(Child, *Child);
    EXPECT_EQ(DefaultParams.LeftX, left);
    EXPECT_EQ(DefaultParams.TopY, top);
    EXPECT_EQ(DefaultParams.YExtent, extent);

    TMyMDIChild* next = CreateChild();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->LeftX, left);
    EXPECT_EQ(next->TopY, top);
    EXPECT_EQ(next->YExtent, extent);
    EXPECT_EQ(next->Magnification, 1 / extent);
    EXPECT_EQ(next->ImageView.LeftX, left);
    EXPECT_EQ(next->ImageView.TopY, top);
    EXPECT_EQ(next->ImageView.YExtent, extent);
    EXPECT_EQ(next->MaxIterations, 250);
}

TEST_F(CalculateTest, WithoutABitmapItSaysSoOnceAndLeavesNoImage) {
    Command(CM_CALCULATE);
    Drag(40, 30, 120, 90);
    const double extent = Child->YExtent;
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    SetCursor(LoadCursor(0, IDC_CROSS));
    MessageBoxes.clear();

    TestSeams::SetBitmapFailure(true);
    Command(CM_CALCULATE);
    TestSeams::SetBitmapFailure(false);

    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Text, "There is not enough free memory\nto draw this image.");
    EXPECT_EQ(MessageBoxes[0].Caption, "Error");
    EXPECT_EQ(MessageBoxes[0].Type, MB_ICONHAND | MB_OK);
    EXPECT_EQ(MessageBoxes[0].Owner, Child->HWindow);
    EXPECT_EQ(CursorNow(), arrow);

    EXPECT_EQ(Child->WindowDC, nullptr);
    EXPECT_EQ(Child->MemoryDC, nullptr);
    EXPECT_EQ(Child->ImageBitmap, nullptr);
    const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
    EXPECT_EQ(after.DeviceContexts, before.DeviceContexts - 1) << "only the old image's goes";
    EXPECT_EQ(after.Bitmaps, before.Bitmaps - 1);
    EXPECT_EQ(after.Windows, before.Windows) << "a stop dialog was made";
    EXPECT_EQ(StopDialogObjects(Child), 0);

    // The new view is in place all the same.
    EXPECT_EQ(Child->HasSelection, 0);
    EXPECT_EQ(Child->YExtent, extent);
    EXPECT_EQ(Child->ImageView.YExtent, extent);
    EXPECT_EQ(DefaultParams.YExtent, extent);
    EXPECT_EQ(Child->Title, "Mag: 1");

    Repaint(Child);
    const std::vector<COLORREF> shown = Surface(Child);
    const COLORREF background = shown.front();
    EXPECT_NE(background >> 24, 1u) << "a palette index, not the background";
    for (COLORREF value : shown) {
        ASSERT_EQ(value, background) << "a repaint showed more than the background";
    }

    Command(CM_CALCULATE);
    EXPECT_NE(Child->MemoryDC, nullptr);
    ExpectImageOf(Child, *Child);
}

TEST_F(CalculateTest, AKeyAlreadyWaitingLeavesOnlyTheProvisionalFill) {
    TKeyRecorder* recorder = MakeRecorder();
    ASSERT_NE(recorder, nullptr);
    TestSeams::PostKeyMessage(recorder->HWindow, WM_KEYDOWN, 'A');

    CalculateOnly();
    EXPECT_EQ(Child->StopRequested, 1);
    EXPECT_EQ(recorder->KeyDowns, 0) << "the key was handled during the rendering";
    MSG waiting;
    EXPECT_TRUE(PeekMessage(&waiting, 0, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE))
        << "the key left the queue";

    PointColorSettings centre{Child->LeftX,
                              Child->TopY,
                              Child->PixelsPerUnit,
                              {Child->FractalType, Child->MaxIterations, CurrentFunction}};
    const COLORREF fill = PALETTEINDEX(PointColor(centre, (Width - 1) / 2, (Height - 1) / 2));
    const std::vector<COLORREF> expected(static_cast<std::size_t>(Width) * Height, fill);
    EXPECT_TRUE(StoredImage(Child) == expected);
    EXPECT_TRUE(Surface(Child) == expected);

    ProcessPending();
    EXPECT_EQ(recorder->KeyDowns, 1) << "the key was not delivered afterwards";
    EXPECT_EQ(StopDialogObjects(Child), 0);
}

// A key pressed while the image grows: it reaches the program through the window system's
// queue, which the rendering looks into now and then.
TEST_F(CalculateTest, AKeyPressedDuringTheRenderingStopsItAndIsDeliveredAfterwards) {
    TKeyRecorder* recorder = MakeRecorder();
    ASSERT_NE(recorder, nullptr);
    const HCURSOR before = LoadCursor(0, IDC_CROSS);
    SetCursor(before);

    struct During {
        bool Seen = false;
        bool DialogExists = false;
        TestSeams::DialogLook Dialog;
        bool WindowDCHeld = false;
        HCURSOR Cursor = 0;
    } during;
    QTimer::singleShot(0, [&] {
        during.Seen = true;
        TStopDialog* dialog = Child->StopDialog.Get();
        during.DialogExists = dialog != nullptr && IsWindow(dialog->HWindow);
        if (dialog != nullptr) {
            during.Dialog = TestSeams::LookOfDialog(dialog->HWindow);
        }
        during.WindowDCHeld = Child->WindowDC != nullptr;
        during.Cursor = CursorNow();
    });
    TestSeams::KeyboardInput(recorder->HWindow, WM_KEYDOWN, ' ');
    // The rendering looks at the window system's queue at most every 16 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CalculateOnly();

    EXPECT_TRUE(during.Seen) << "the rendering never let the queue run";
    EXPECT_TRUE(during.DialogExists) << "no stop dialog while rendering";
    EXPECT_TRUE(during.Dialog.Shown);
    EXPECT_EQ(during.Dialog.Caption, "Working...");
    EXPECT_EQ(during.Dialog.Text, "Press any key to stop.");
    EXPECT_TRUE(during.WindowDCHeld);
    EXPECT_EQ(during.Cursor, LoadCursor(0, IDC_WAIT));
    EXPECT_EQ(Child->StopRequested, 1);
    EXPECT_EQ(recorder->KeyDowns, 0);
    EXPECT_EQ(CursorNow(), before) << "the cursor was not restored";
    EXPECT_EQ(Child->StopDialog.Get(), nullptr) << "the stop dialog is still open";

    const std::vector<COLORREF> partial = StoredImage(Child);
    EXPECT_TRUE(Surface(Child) == partial);
    const std::vector<COLORREF> full = AsDeviceValues(RenderIndices(*Child, Width, Height));
    EXPECT_FALSE(partial == full) << "the rendering ran to its end";

    ProcessPending();
    EXPECT_EQ(recorder->KeyDowns, 1) << "the key was not delivered afterwards";
    Repaint(Child);
    EXPECT_TRUE(Surface(Child) == partial) << "the partial image does not repaint";
}

// The box goes while the button is still down: the mouse must not stay captured by a drag
// that has nothing left to end, or another window would never hear its own press.
TEST_F(CalculateTest, ACalculateDuringADragLetsTheMouseGo) {
    TMyMDIChild* other = CreateChild();
    ASSERT_NE(other, nullptr);
    SetClientSize(other, 300, 250);
    Activate(Child);
    MoveTo(20, 30);
    Press(20, 30);
    MoveTo(60, 70);
    ASSERT_EQ(Child->Dragging, 1);

    Command(CM_CALCULATE);
    EXPECT_EQ(Child->HasSelection, 0);
    EXPECT_EQ(Child->Dragging, 0);
    Release(60, 70);

    // A point of the other child that the first one does not cover.
    MoveTo(280, 230, other);
    Press(280, 230, other);
    EXPECT_EQ(other->Dragging, 1) << "the press went elsewhere";
    EXPECT_EQ(Child->Dragging, 0) << "the first child still holds the mouse";
    Release(280, 230, other);
}

// A boundary view, where the edge sampling changes the image: sampling every point gives
// another image than level 1, and levels 2, 3 and 5 each another than the level before (level
// 4 draws what 3 does at this size). So an accuracy that never reached the rendering would show
// even where the batch renderer lost it too.
TEST_F(CalculateTest, TheAccuracyCommandsSetTheEdgeSamplingOfTheRendering) {
    Child->LeftX = -0.7463;
    Child->TopY = 0.1102;
    Child->YExtent = 0.005;
    Child->MaxIterations = 2000;
    struct Case {
        UINT Command;
        int16_t EdgeDivisor;
        int DiffersFrom; // the case whose image this one's differs from, or -1
    };
    const Case cases[] = {{CM_ACCURACY1, 2, -1}, {CM_CALCALLPOINTS, 2, 0}, {CM_ACCURACY2, 4, 0},
                          {CM_ACCURACY3, 8, 2},  {CM_ACCURACY4, 16, -1},   {CM_ACCURACY5, 32, 4}};
    std::vector<std::vector<COLORREF>> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "command " << c.Command);
        Command(c.Command);
        Command(CM_CALCULATE);
        EXPECT_EQ(Child->EdgeDivisor, c.EdgeDivisor);
        ExpectImageOf(Child, *Child);
        images.push_back(StoredImage(Child));
        if (c.DiffersFrom >= 0) {
            EXPECT_FALSE(images.back() == images[c.DiffersFrom])
                << "the same image as command " << cases[c.DiffersFrom].Command;
        }
    }
}

// The formula types that apply a complex function render with the child's own function, not
// with one an earlier rendering left behind.
TEST_F(CalculateTest, TheFunctionTypesRenderWithTheChildsFunction) {
    struct Case {
        int16_t FractalType;
        int16_t FunctionIndex;
    };
    for (const Case& c : {Case{2, 11}, Case{4, 10}, Case{5, 3}}) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << c.FractalType << ", function " << c.FunctionIndex);
        Child->FractalType = c.FractalType;
        Child->FunctionIndex = c.FunctionIndex;
        Command(CM_CALCULATE);
        EXPECT_EQ(CurrentFunction, FunctionTable[c.FunctionIndex]);
        ExpectImageOf(Child, *Child);
    }
}

TEST_F(CalculateTest, AHundredCalculatesLeaveNoStopDialogsBehind) {
    SetClientSize(Child, 40, 30);
    Command(CM_CALCULATE);
    const TestSeams::LiveObjects baseline = TestSeams::CountLiveObjects();
    for (int i = 0; i < 100; ++i) {
        Command(CM_CALCULATE);
        ASSERT_EQ(Child->StopDialog.Get(), nullptr) << "after Calculate " << i;
        ASSERT_EQ(StopDialogObjects(Child), 0) << "after Calculate " << i;
        const TestSeams::LiveObjects now = TestSeams::CountLiveObjects();
        ASSERT_EQ(now.Windows, baseline.Windows) << "after Calculate " << i;
        ASSERT_EQ(now.DeviceContexts, baseline.DeviceContexts) << "after Calculate " << i;
        ASSERT_EQ(now.Bitmaps, baseline.Bitmaps) << "after Calculate " << i;
        ASSERT_EQ(now.Brushes, baseline.Brushes) << "after Calculate " << i;
    }
}

TEST_F(CalculateTest, TheStopDialogTakesNoCommandAndClosesOnlyWhenDestroyed) {
    TStopDialog* made = static_cast<TStopDialog*>(
        Frame()->GetApplication()->MakeWindow(new TStopDialog(Child, "STOP")));
    ASSERT_NE(made, nullptr);
    TObjectRef<TStopDialog> dialog = made;
    ProcessPending();
    const HWND window = dialog->HWindow;
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(TestSeams::LookOfDialog(window).Caption, "Working...");
    EXPECT_TRUE(TestSeams::LookOfDialog(window).Shown);

    for (WPARAM command : {WPARAM{IDOK}, WPARAM{IDCANCEL}}) {
        TestSeams::SendToWindow(window, WM_COMMAND, command, 0);
        ProcessPending();
        EXPECT_TRUE(IsWindow(window)) << "closed by command " << command;
    }

    dialog->Destroy();
    ProcessPending();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(dialog.Get(), nullptr);
}

} // namespace
