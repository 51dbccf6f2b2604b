// The keyboard and the active child: Calculate chosen with Enter is not stopped by letting go
// of Enter, while a key pressed during the rendering stops it; and the child's commands reach
// the active child after a menu left with Escape, a dialog, a message box and the help window.

#include "engine/fractal_palette.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "tests/ui/soak_support.h"

#include <QTimer>
#include <functional>
#include <string>

namespace {

constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_DOWN = 0x28;
constexpr int MandelbrotPopup = 0;

class KeyboardTest : public ChildDriverTest {
protected:
    static constexpr int Width = 240;
    static constexpr int Height = 180;

    // The start view, with a limit long enough for the queue to run during the rendering.
    static FractalParams View() {
        FractalParams view;
        view.MaxIterations = 20000;
        return view;
    }

    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, Width, Height);
        Child->MaxIterations = View().MaxIterations;
    }

    // Opens "&Mandelbrot" with the pointer, moves to "Calculate" and presses Enter there;
    // `duringRendering` runs from Qt's queue while the rendering works.
    void ChooseCalculateWithEnter(const std::function<void()>& duringRendering) {
        TestSeams::ClickMenuTitle(Frame()->HWindow, MandelbrotPopup);
        ASSERT_EQ(TestSeams::OpenMenuPopup(Frame()->HWindow), MandelbrotPopup);
        TestSeams::KeyInput(WM_KEYDOWN, VK_DOWN);
        QTimer::singleShot(0, [&] {
            ArrivedDuringRendering = Child->WindowDC != nullptr;
            duringRendering();
        });
        TestSeams::KeyInput(WM_KEYDOWN, VK_RETURN);
        ProcessPending();
    }

    bool ArrivedDuringRendering = false;
};

struct KeyDuringRenderingCase {
    const char* Name;
    std::vector<std::pair<UINT, WPARAM>> Keys; // come while the rendering works
    bool Stops;
};

class KeyDuringRenderingTest : public KeyboardTest,
                               public ::testing::WithParamInterface<KeyDuringRenderingCase> {};

TEST_P(KeyDuringRenderingTest, OnlyAKeyPressedAfterTheStartStopsIt) {
    const KeyDuringRenderingCase& c = GetParam();
    ChooseCalculateWithEnter([&] {
        for (const auto& [message, key] : c.Keys) {
            TestSeams::KeyInput(message, key);
        }
    });
    ASSERT_TRUE(ArrivedDuringRendering) << "the keys came after the rendering";
    ASSERT_NE(Child->ImageBitmap, nullptr) << "Calculate did not run";
    EXPECT_EQ(Child->StopRequested, c.Stops ? 1 : 0);
    const bool whole = StoredIndices(*Child) == EngineIndices(View(), {Width, Height});
    EXPECT_EQ(whole, !c.Stops) << "the stored image is " << (whole ? "" : "not ") << "whole";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDuringRenderingTest,
    ::testing::Values(
        KeyDuringRenderingCase{"TheEnterThatChoseItComesUp", {{WM_KEYUP, VK_RETURN}}, false},
        KeyDuringRenderingCase{
            "EnterComesUpAndGoesDownAgain", {{WM_KEYUP, VK_RETURN}, {WM_KEYDOWN, VK_RETURN}}, true},
        KeyDuringRenderingCase{"AnotherKeyIsPressed", {{WM_KEYDOWN, 'S'}}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// What takes the keyboard for a while before the child's commands are chosen again.
struct InterruptionCase {
    const char* Name;
    // Gets the frame and a way to choose a command.
    std::function<void(HWND frame, const std::function<void(UINT)>& command)> Interrupt;
    // A menu left with Escape leaves the menu bar lit and holding the keyboard, for the arrow
    // keys, until the user lets go of it.
    bool MenuBarHoldsKeyboard = false;
};

class AfterInterruptionTest : public KeyboardTest,
                              public ::testing::WithParamInterface<InterruptionCase> {
protected:
    std::vector<uint32_t> Colours() const {
        std::vector<uint32_t> colours;
        for (int i = 0; i < FractalPaletteSize; ++i) {
            const PALETTEENTRY& e = Child->PaletteBlock->palPalEntry[i];
            colours.push_back(e.peRed << 16 | e.peGreen << 8 | e.peBlue);
        }
        return colours;
    }
};

TEST_P(AfterInterruptionTest, TheChildsCommandsReachTheActiveChild) {
    Child->MaxIterations = 100;
    GetParam().Interrupt(Frame()->HWindow, [this](UINT id) { Command(id); });
    ProcessPending();

    bool optionsOpened = false;
    TestSeams::OnNextModalDialog([&](HWND dialog) {
        optionsOpened = true;
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    Command(CM_SETTYPE);
    EXPECT_TRUE(optionsOpened) << "Set Type did not open the Options dialog";
    TestSeams::OnNextModalDialog(nullptr);

    Command(CM_CALCULATE);
    EXPECT_NE(Child->ImageBitmap, nullptr) << "Calculate did not reach the child";

    const std::vector<uint32_t> before = Colours();
    Command(CM_STRIPES);
    EXPECT_NE(Colours(), before) << "Stripes did not reach the child";

    if (!GetParam().MenuBarHoldsKeyboard) {
        EXPECT_EQ(TestSeams::FocusedWindow(Frame()->HWindow), Child->HWindow);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, AfterInterruptionTest,
    ::testing::Values(InterruptionCase{"AMenuLeftWithEscape",
                                       [](HWND frame, const std::function<void(UINT)>&) {
                                           TestSeams::ClickMenuTitle(frame, MandelbrotPopup);
                                           TestSeams::KeyInput(WM_KEYDOWN, VK_ESCAPE);
                                       },
                                       true},
                      InterruptionCase{"TheOptionsDialog",
                                       [](HWND, const std::function<void(UINT)>& command) {
                                           TestSeams::OnNextModalDialog([](HWND dialog) {
                                               TestSeams::ClickControl(dialog, IDOK);
                                           });
                                           command(CM_SETTYPE);
                                       }},
                      InterruptionCase{"AMessageBox",
                                       [](HWND, const std::function<void(UINT)>& command) {
                                           TestSeams::SetMessageBoxHandler({});
                                           QTimer::singleShot(0, [] {
                                               TestSeams::KeyInput(WM_KEYDOWN, VK_ESCAPE);
                                           });
                                           command(CM_COUNTCHILDREN);
                                       }},
                      InterruptionCase{"TheHelpWindow",
                                       [](HWND frame, const std::function<void(UINT)>& command) {
                                           TestSeams::SetWinHelpHandler({});
                                           command(CM_HELPINDEX);
                                           WinHelp(frame, "vorthelp.hlp", HELP_QUIT, 0);
                                       }}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
