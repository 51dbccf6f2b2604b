// Input that arrives while a rendering runs: a resize, a close request, a menu command and a
// palette timer tick wait for the rendering to end, and then take effect; the image the
// rendering made is whole, and its workers are gone with it.

#include "engine/fractal_palette.h"
#include "engine/point_colors_ahead.h"
#include "platform/test_seams.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "tests/ui/soak_support.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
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

class HeldInputTest : public ChildDriverTest {
protected:
    static constexpr int Width = 240;
    static constexpr int Height = 180;

    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, Width, Height);
        Child->MaxIterations = 500;
    }

    // Chooses Calculate with `arrive` run from Qt's queue while the rendering works; returns
    // when the handler does, before the queue runs again.
    void CalculateWith(const std::function<void()>& arrive) {
        QTimer::singleShot(0, [&] {
            ArrivedDuringRendering = Child->WindowDC != nullptr;
            arrive();
        });
        // The rendering lets the queue run at most every 16 ms: the first chance comes early.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        TestSeams::RouteMenuCommand(Frame(), CM_CALCULATE);
        EXPECT_EQ(PointColorsAhead::LiveWorkers(), 0) << "a worker outlived the rendering";
    }

    // The user's pointer chooses "C&reate" from "&Window": a click on the menu bar, then one
    // on the item of the menu it opens.
    void ChooseCreateWithThePointer() {
        ASSERT_TRUE(TestSeams::ChooseMenuItemWithPointer(Frame()->HWindow, "&Window", "C&reate"));
    }

    // The stored image and the window both hold the rendering of the child's view, whole.
    void ExpectWholeImage(const TMyMDIChild& child) {
        ASSERT_NE(child.ImageBitmap, nullptr);
        EXPECT_EQ(child.StopRequested, 0);
        EXPECT_EQ(child.ImageWidth, Width);
        EXPECT_EQ(child.ImageHeight, Height);
        const std::vector<uint8_t> expected = EngineIndices(child);
        EXPECT_TRUE(StoredIndices(child) == expected) << "the stored image is not whole";
        EXPECT_TRUE(WindowIndices(child) == expected) << "the window's image is not whole";
    }

    bool ArrivedDuringRendering = false;
};

TEST_F(HeldInputTest, AResizeWaitsAndTheImageRepaintsIntoTheLargerWindow) {
    CalculateWith([&] { TestSeams::ResizeWindowBy(Child->HWindow, 40, 30); });
    ASSERT_TRUE(ArrivedDuringRendering) << "the resize came after the rendering";
    RECT client = ClientRect(Child);
    EXPECT_EQ(client.right, Width) << "the window was resized under the rendering";
    EXPECT_EQ(client.bottom, Height);
    ExpectWholeImage(*Child);

    ProcessPending();
    client = ClientRect(Child);
    EXPECT_EQ(client.right, Width + 40);
    EXPECT_EQ(client.bottom, Height + 30);
    EXPECT_TRUE(WindowIndices(*Child) == EngineIndices(*Child)) << "the repaint lost the image";
    EXPECT_EQ(TestSeams::SurfaceDeviceValue(Child->HWindow, Width + 20, Height + 10) >> 24, 0u)
        << "the new area shows no background";
}

TEST_F(HeldInputTest, AClosedChildClosesOnlyAfterTheRendering) {
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    const TObjectRef<TMyMDIChild> child = Child;
    const HWND window = Child->HWindow;
    CalculateWith([&] { TestSeams::CloseWindow(window); });
    ASSERT_TRUE(ArrivedDuringRendering);
    ASSERT_NE(child.Get(), nullptr) << "the child went during its own rendering";
    EXPECT_TRUE(IsWindow(window));
    ExpectWholeImage(*child.Get());

    ProcessPending();
    EXPECT_EQ(child.Get(), nullptr) << "the close request was lost";
    EXPECT_FALSE(IsWindow(window));
    const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
    EXPECT_EQ(after.Windows, before.Windows - 1);
    EXPECT_EQ(after.Bitmaps, before.Bitmaps);
    EXPECT_EQ(after.DeviceContexts, before.DeviceContexts);
    EXPECT_EQ(after.Palettes, before.Palettes - 1);
    EXPECT_EQ(after.LocalBlocks, before.LocalBlocks - 1);
}

TEST_F(HeldInputTest, AClosedFrameClosesOnlyAfterTheRendering) {
    CalculateWith([&] { TestSeams::CloseWindow(Frame()->HWindow); });
    ASSERT_TRUE(ArrivedDuringRendering);
    ASSERT_NE(Frame(), nullptr);
    ExpectWholeImage(*Child);
    EXPECT_TRUE(HelpCalls.empty());

    ProcessPending();
    EXPECT_EQ(Frame(), nullptr) << "the close request was lost";
    ASSERT_EQ(HelpCalls.size(), 1u);
    EXPECT_EQ(HelpCalls[0].Command, static_cast<UINT>(HELP_QUIT));
}

TEST_F(HeldInputTest, AMenuItemChosenDuringTheRenderingIsCarriedOutAfterIt) {
    std::size_t childrenDuring = 0;
    CalculateWith([&] {
        ChooseCreateWithThePointer();
        childrenDuring = Children().size();
    });
    ASSERT_TRUE(ArrivedDuringRendering);
    EXPECT_EQ(childrenDuring, 1u) << "the command ran during the rendering";
    EXPECT_EQ(Children().size(), 1u);
    ExpectWholeImage(*Child);

    ProcessPending();
    ASSERT_EQ(Children().size(), 2u) << "the command was lost";
    EXPECT_EQ(Children().back()->Title, "Mandelbrot #2");
    ExpectWholeImage(*Child);
}

TEST_F(HeldInputTest, ATimerTickWaitsAndCyclingGoesOnAfterTheRendering) {
    PlatformTimer timer([this] { Command(CM_CYCLE); });
    ASSERT_TRUE(timer.Found());
    const std::vector<uint32_t> atStart = Colours(*Child);
    int ticksDuring = 0;
    CalculateWith([&] {
        timer.Tick();
        ticksDuring = timer.Ticks();
    });
    ASSERT_TRUE(ArrivedDuringRendering);
    EXPECT_EQ(ticksDuring, 1) << "no tick came";
    EXPECT_TRUE(Colours(*Child) == atStart) << "the palette turned during the rendering";
    ExpectWholeImage(*Child);
    EXPECT_NE(Child->CycleTimer, 0);
    EXPECT_TRUE(timer.StillRunning());

    ProcessPending();
    timer.Tick();
    ProcessPending();
    EXPECT_FALSE(Colours(*Child) == atStart) << "cycling did not go on";
    EXPECT_TRUE(StoredIndices(*Child) == EngineIndices(*Child)) << "a tick drew into the image";
}

TEST_F(HeldInputTest, EverythingAtOnceWaitsAndTakesEffectInTurn) {
    PlatformTimer timer([this] { Command(CM_CYCLE); });
    ASSERT_TRUE(timer.Found());
    const HWND window = Child->HWindow;
    CalculateWith([&] {
        TestSeams::ResizeWindowBy(window, 40, 30);
        ChooseCreateWithThePointer();
        timer.Tick();
        TestSeams::CloseWindow(window);
    });
    ASSERT_TRUE(ArrivedDuringRendering);
    ExpectWholeImage(*Child);
    EXPECT_EQ(Children().size(), 1u);

    ProcessPending();
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children().front()->Title, "Mandelbrot #2");
}

} // namespace
