/*
 * Gives each test a newly made frame on one application shared by the whole program, and counts
 * system objects before and after to find leaks. SetUp resets the global settings, installs
 * handlers that record into the fixture, takes the count and only then starts the frame; TearDown
 * destroys the frame, runs the queue, compares the counts and removes the handlers. The helpers
 * that act on a window run the queue before returning, so a test sees the finished result.
 */
#include "tests/ui/ui_test_fixture.h"

#include "resources/resource.h"

namespace {

// One application serves every test of the program; each test gets a frame of its own.
TMyApp& Application() {
    static char name[] = "vortilux_tests";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    static TMyApp app("Vortilux", argc, argv);
    return app;
}

constexpr UINT AccuracyMenuOrder[] = {CM_ACCURACY1, CM_ACCURACY2, CM_ACCURACY3,
                                      CM_ACCURACY4, CM_ACCURACY5, CM_CALCALLPOINTS};

} // namespace

void UiTest::SetUp() {
    DefaultParams = FractalParams{};
    ChildCounter = 0;
    TestSeams::SetLocalAllocFailure(false);
    TestSeams::SetBitmapFailure(false);
    TestSeams::SetTimerFailure(false);
    TestSeams::SetMessageBoxHandler(
        [this](HWND owner, const std::string& text, const std::string& caption, UINT type) {
            MessageBoxes.push_back({owner, text, caption, type});
            return MessageBoxAnswer;
        });
    TestSeams::SetWinHelpHandler(
        [this](HWND window, const std::string& file, UINT command, DWORD data) {
            HelpCalls.push_back({window, file, command, data});
        });

    TMyApp& app = Application();
    // Taken after Application() has built the shared object, so what that holds is part of the
    // baseline, and before InitInstance, so what the frame makes is not.
    Baseline = TestSeams::CountLiveObjects();
    app.Pictures = StartPictures();
    app.InitInstance();
    app.Pictures.clear();
    // A failure here skips the test body, but TearDown still runs, with FrameRef not yet assigned.
    ASSERT_NE(app.MainWindow, nullptr) << "the frame's window was not made";
    FrameRef = app.MainWindow;
    ProcessPending();
}

void UiTest::TearDown() {
    if (TWindowsObject* frame = FrameRef.Get()) {
        frame->Destroy();
    }
    ProcessPending();
    Application().MainWindow = nullptr;

    TestSeams::LiveObjects left = TestSeams::CountLiveObjects();
    // EXPECT, not ASSERT, lets the other kinds be reported and the resets below still run. Fewer
    // objects than at the start fail as well.
    EXPECT_EQ(left.Windows, Baseline.Windows) << "windows outlived the frame";
    EXPECT_EQ(left.DeviceContexts, Baseline.DeviceContexts) << "device contexts outlived it";
    EXPECT_EQ(left.Bitmaps, Baseline.Bitmaps) << "bitmaps outlived it";
    EXPECT_EQ(left.Brushes, Baseline.Brushes) << "brushes outlived it";
    EXPECT_EQ(left.Palettes, Baseline.Palettes) << "palettes outlived it";
    EXPECT_EQ(left.Timers, Baseline.Timers) << "timers outlived it";
    EXPECT_EQ(left.LocalBlocks, Baseline.LocalBlocks) << "local memory blocks outlived it";
    EXPECT_EQ(left.Drops, Baseline.Drops) << "dropped files outlived it";

    // Both handlers capture this fixture, so they must go before it is destroyed.
    TestSeams::SetMessageBoxHandler({});
    TestSeams::SetWinHelpHandler({});
    TestSeams::SetLocalAllocFailure(false);
    TestSeams::SetBitmapFailure(false);
    TestSeams::SetTimerFailure(false);
}

TMyMDIFrame* UiTest::Frame() const {
    return static_cast<TMyMDIFrame*>(FrameRef.Get());
}

std::vector<TMyMDIChild*> UiTest::Children() const {
    std::vector<TMyMDIChild*> children;
    if (TMyMDIFrame* frame = Frame()) {
        for (TWindowsObject* object : frame->Children()) {
            if (auto* child = dynamic_cast<TMyMDIChild*>(object)) {
                children.push_back(child);
            }
        }
    }
    return children;
}

void UiTest::Command(UINT commandId) {
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_NE(Frame(), nullptr) << "no frame to send the command to";
    TestSeams::RouteMenuCommand(Frame(), commandId);
    ProcessPending();
}

TMyMDIChild* UiTest::CreateChild() {
    std::size_t before = Children().size();
    Command(CM_MDICREATE);
    std::vector<TMyMDIChild*> children = Children();
    // Comparing counts keeps an older child from being returned as the new one: 2 before and 2
    // after give null.
    return children.size() > before ? children.back() : nullptr;
}

void UiTest::Activate(TWindowsObject* window) {
    SetActiveWindow(window->HWindow);
    ProcessPending();
}

bool UiTest::Close(TWindowsObject* window) {
    // The handle is kept because closing may delete the object behind window.
    HWND handle = window->HWindow;
    TestSeams::CloseWindow(handle);
    ProcessPending();
    return !IsWindow(handle);
}

void UiTest::Minimize(TWindowsObject* window) {
    TestSeams::MinimizeWindow(window->HWindow);
    ProcessPending();
}

void UiTest::ProcessPending() {
    TestSeams::ProcessPendingMessages();
}

bool UiTest::IsChecked(UINT commandId) const {
    return TestSeams::IsMenuItemChecked(GetMenu(Frame()->HWindow), commandId);
}

std::vector<UINT> UiTest::CheckedAccuracyItems() const {
    std::vector<UINT> checked;
    for (UINT item : AccuracyMenuOrder) {
        if (IsChecked(item)) {
            checked.push_back(item);
        }
    }
    return checked;
}
