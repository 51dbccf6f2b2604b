// Input that arrives while a rendering runs: a resize, a menu command and a palette timer tick
// wait for the rendering to end, and then take effect, the image the rendering made whole; a
// close request ends the rendering at its next look for a key, and the window closes after it.
// The workers are gone with the rendering.

#include "engine/fractal_palette.h"
#include "engine/worker_threads.h"
#include "platform/test_seams.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "tests/ui/soak_support.h"

#include <QTimer>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<uint32_t> Colours(const TMyMDIChild& child) {
    std::vector<uint32_t> colours;
    for (int i = 0; i < FractalPaletteSize; ++i) {
        const PALETTEENTRY& e = child.PaletteBlock->palPalEntry[i];
        colours.push_back(e.peRed << 16 | e.peGreen << 8 | e.peBlue);
    }
    return colours;
}

class HeldInputTest;

// One kind of input: what it needs ready, how it arrives (from Qt's queue while the rendering
// works), what holds once Calculate has returned and before the queue runs again, and what holds
// once the queue has run; and whether it ends the rendering.
struct HeldInputCase {
    const char* Name;
    void (*Prepare)(HeldInputTest&);
    void (*Arrive)(HeldInputTest&);
    void (*During)(HeldInputTest&);
    void (*After)(HeldInputTest&);
    bool EndsTheRendering = false;
};

void PrintTo(const HeldInputCase& c, std::ostream* os) {
    *os << c.Name;
}

class HeldInputTest : public ChildDriverTest, public ::testing::WithParamInterface<HeldInputCase> {
public:
    static constexpr int Width = 240;
    static constexpr int Height = 180;

    using ChildDriverTest::Child;
    using ChildDriverTest::Children;
    using ChildDriverTest::ClientRect;
    using ChildDriverTest::Frame;
    using ChildDriverTest::HelpCalls;
    using ChildDriverTest::ProcessPending;

    // The view the rendering is of: the start view, with a limit that makes it take a while.
    static FractalParams View() {
        FractalParams view;
        view.MaxIterations = 500;
        return view;
    }

    // The rendering was ended early: the image is not the whole view's.
    void ExpectEndedImage(const TMyMDIChild& child) {
        ASSERT_NE(child.ImageBitmap, nullptr);
        EXPECT_EQ(child.StopRequested, 1) << "the rendering ran to its end";
        EXPECT_FALSE(StoredIndices(child) == EngineIndices(View(), {Width, Height}));
    }

    // The stored image and the window both hold the rendering of the view, whole.
    void ExpectWholeImage(const TMyMDIChild& child) {
        ASSERT_NE(child.ImageBitmap, nullptr);
        EXPECT_EQ(child.StopRequested, 0);
        EXPECT_EQ(child.ImageWidth, Width);
        EXPECT_EQ(child.ImageHeight, Height);
        const std::vector<uint8_t> expected = EngineIndices(View(), {Width, Height});
        EXPECT_TRUE(StoredIndices(child) == expected) << "the stored image is not whole";
        EXPECT_TRUE(WindowIndices(child) == expected) << "the window's image is not whole";
    }

    // The user's pointer chooses "C&reate" from "&Window": a click on the menu bar, then one
    // on the item of the menu it opens.
    void ChooseCreateWithThePointer() {
        ASSERT_TRUE(TestSeams::ChooseMenuItemWithPointer(Frame()->HWindow, "&Window", "C&reate"));
    }

    void StartCycling() {
        Timer = std::make_unique<PlatformTimer>([this] { Command(CM_CYCLE); });
        ASSERT_TRUE(Timer->Found());
    }

    void ResizeByFortyAndThirty() { TestSeams::ResizeWindowBy(Window, 40, 30); }

    // What a case keeps between its steps.
    HWND Window = 0; // the child's window
    TObjectRef<TMyMDIChild> ChildRef;
    TestSeams::LiveObjects Before;
    std::unique_ptr<PlatformTimer> Timer;
    std::vector<uint32_t> ColoursAtStart;
    std::size_t ChildrenDuring = 0;
    int TicksDuring = 0;

protected:
    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, Width, Height);
        Child->MaxIterations = View().MaxIterations;
        Window = Child->HWindow;
        ChildRef = Child;
    }

    void TearDown() override {
        Timer.reset();
        ChildDriverTest::TearDown();
    }

    // Chooses Calculate with the case's input arriving from Qt's queue while the rendering
    // works; returns when the handler does, before the queue runs again. Input that has not
    // arrived by then never does: its timer goes with `pending`, so a rendering that never lets
    // the queue run fails the test instead of delivering the input into a test that has ended.
    void CalculateWith(void (*arrive)(HeldInputTest&)) {
        QObject pending;
        QTimer::singleShot(0, &pending, [this, arrive] {
            ArrivedDuringRendering = Child->WindowDC != nullptr;
            arrive(*this);
        });
        // The rendering lets the queue run at most every 16 ms: the first chance comes early.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        TestSeams::RouteMenuCommand(Frame(), CM_CALCULATE);
        EXPECT_EQ(CountWorkerThreads().Live, 0) << "a worker outlived the rendering";
    }

    bool ArrivedDuringRendering = false;
};

TEST_P(HeldInputTest, WaitsForTheRenderingAndThenTakesEffect) {
    const HeldInputCase& c = GetParam();
    if (c.Prepare != nullptr) {
        ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    }
    CalculateWith(c.Arrive);
    ASSERT_TRUE(ArrivedDuringRendering) << "the input came after the rendering";
    ASSERT_NO_FATAL_FAILURE(c.During(*this));
    if (c.EndsTheRendering) {
        ExpectEndedImage(*Child);
    } else {
        ExpectWholeImage(*Child);
    }

    ProcessPending();
    c.After(*this);
}

const HeldInputCase HeldInputCases[] = {
    {"AResizeRepaintsTheImageIntoTheLargerWindow", nullptr,
     [](HeldInputTest& t) { t.ResizeByFortyAndThirty(); },
     [](HeldInputTest& t) {
         const RECT client = HeldInputTest::ClientRect(t.Child);
         EXPECT_EQ(client.right, HeldInputTest::Width)
             << "the window was resized under the rendering";
         EXPECT_EQ(client.bottom, HeldInputTest::Height);
     },
     [](HeldInputTest& t) {
         const RECT client = HeldInputTest::ClientRect(t.Child);
         EXPECT_EQ(client.right, HeldInputTest::Width + 40);
         EXPECT_EQ(client.bottom, HeldInputTest::Height + 30);
         EXPECT_TRUE(
             WindowIndices(*t.Child) ==
             EngineIndices(HeldInputTest::View(), {HeldInputTest::Width, HeldInputTest::Height}))
             << "the repaint lost the image";
         EXPECT_EQ(TestSeams::SurfaceDeviceValue(t.Window, HeldInputTest::Width + 20,
                                                 HeldInputTest::Height + 10) >>
                       24,
                   0u)
             << "the new area shows no background";
     }},
    {"AClosedChildEndsTheRenderingAndClosesAfterIt",
     [](HeldInputTest& t) { t.Before = TestSeams::CountLiveObjects(); },
     [](HeldInputTest& t) { TestSeams::CloseWindow(t.Window); },
     [](HeldInputTest& t) {
         ASSERT_NE(t.ChildRef.Get(), nullptr) << "the child went during its own rendering";
         EXPECT_TRUE(IsWindow(t.Window));
     },
     [](HeldInputTest& t) {
         EXPECT_EQ(t.ChildRef.Get(), nullptr) << "the close request was lost";
         EXPECT_FALSE(IsWindow(t.Window));
         const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
         EXPECT_EQ(after.Windows, t.Before.Windows - 1);
         EXPECT_EQ(after.Bitmaps, t.Before.Bitmaps);
         EXPECT_EQ(after.DeviceContexts, t.Before.DeviceContexts);
         EXPECT_EQ(after.Palettes, t.Before.Palettes - 1);
         EXPECT_EQ(after.LocalBlocks, t.Before.LocalBlocks - 1);
     },
     true},
    {"AClosedFrameEndsTheRenderingAndClosesAfterIt", nullptr,
     [](HeldInputTest& t) { TestSeams::CloseWindow(t.Frame()->HWindow); },
     [](HeldInputTest& t) {
         ASSERT_NE(t.Frame(), nullptr);
         EXPECT_TRUE(t.HelpCalls.empty());
     },
     [](HeldInputTest& t) {
         EXPECT_EQ(t.Frame(), nullptr) << "the close request was lost";
         ASSERT_EQ(t.HelpCalls.size(), 1u);
         EXPECT_EQ(t.HelpCalls[0].Command, static_cast<UINT>(HELP_QUIT));
     },
     true},
    {"AMenuItemChosenDuringTheRenderingIsCarriedOutAfterIt", nullptr,
     [](HeldInputTest& t) {
         t.ChooseCreateWithThePointer();
         t.ChildrenDuring = t.Children().size();
     },
     [](HeldInputTest& t) {
         EXPECT_EQ(t.ChildrenDuring, 1u) << "the command ran during the rendering";
         EXPECT_EQ(t.Children().size(), 1u);
     },
     [](HeldInputTest& t) {
         ASSERT_EQ(t.Children().size(), 2u) << "the command was lost";
         EXPECT_EQ(t.Children().back()->Title, "Mandelbrot #2");
         t.ExpectWholeImage(*t.Child);
     }},
    {"ATimerTickWaitsAndCyclingGoesOnAfterTheRendering",
     [](HeldInputTest& t) {
         t.StartCycling();
         t.ColoursAtStart = Colours(*t.Child);
     },
     [](HeldInputTest& t) {
         t.Timer->Tick();
         t.TicksDuring = t.Timer->Ticks();
     },
     [](HeldInputTest& t) {
         EXPECT_EQ(t.TicksDuring, 1) << "no tick came";
         EXPECT_TRUE(Colours(*t.Child) == t.ColoursAtStart)
             << "the palette turned during the rendering";
         EXPECT_NE(t.Child->CycleTimer, 0);
         EXPECT_TRUE(t.Timer->StillRunning());
     },
     [](HeldInputTest& t) {
         t.Timer->Tick();
         t.ProcessPending();
         EXPECT_FALSE(Colours(*t.Child) == t.ColoursAtStart) << "cycling did not go on";
         EXPECT_TRUE(
             StoredIndices(*t.Child) ==
             EngineIndices(HeldInputTest::View(), {HeldInputTest::Width, HeldInputTest::Height}))
             << "a tick drew into the image";
     }},
    {"EverythingAtOnceWaitsAndTakesEffectInTurn", [](HeldInputTest& t) { t.StartCycling(); },
     [](HeldInputTest& t) {
         t.ResizeByFortyAndThirty();
         t.ChooseCreateWithThePointer();
         t.Timer->Tick();
         TestSeams::CloseWindow(t.Window);
     },
     [](HeldInputTest& t) { EXPECT_EQ(t.Children().size(), 1u); },
     [](HeldInputTest& t) {
         EXPECT_FALSE(IsWindow(t.Window));
         ASSERT_EQ(t.Children().size(), 1u);
         EXPECT_EQ(t.Children().front()->Title, "Mandelbrot #2");
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Input, HeldInputTest, ::testing::ValuesIn(HeldInputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
