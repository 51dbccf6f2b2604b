// The viewer left running: many children open at once, children made, rendered and closed
// over and over, and a palette cycling for a long time. Afterwards the process holds what it
// held before: the same windows and graphics objects, and the same memory within a margin.

#include "engine/fractal_palette.h"
#include "resources/resource.h"
#include "tests/ui/soak_support.h"
#include "tests/ui/ui_test_fixture.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

// The figures of a normal build; a sanitizer build divides the counts, since every step costs
// it many times more.
#ifndef VORTILUX_SOAK_DIVISOR
#define VORTILUX_SOAK_DIVISOR 1
#endif
constexpr int ChildrenAtOnce = 50;
constexpr int Cycles = 500 / VORTILUX_SOAK_DIVISOR;
constexpr int Ticks = 10000 / VORTILUX_SOAK_DIVISOR;

using SoakTest = UiTest;

TEST_F(SoakTest, FiftyChildrenRenderedAtOnceAllGoWithCloseAll) {
    // Once first, so that what Qt and the allocator keep for that many windows is kept.
    for (int i = 0; i < ChildrenAtOnce; ++i) {
        ASSERT_NE(CreateChild(), nullptr);
        Command(CM_CALCULATE);
    }
    Command(CM_MDICLOSEALL);
    ASSERT_TRUE(Children().empty());
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    const MemoryUse memoryBefore = MeasureMemory();

    for (int i = 0; i < ChildrenAtOnce; ++i) {
        TMyMDIChild* child = CreateChild();
        ASSERT_NE(child, nullptr) << "child " << i;
        Command(CM_CALCULATE);
        ASSERT_NE(child->MemoryDC, nullptr) << "child " << i << " was not rendered";
    }
    const std::vector<TMyMDIChild*> open = Children();
    ASSERT_EQ(open.size(), static_cast<std::size_t>(ChildrenAtOnce));
    const TestSeams::LiveObjects held = TestSeams::CountLiveObjects();
    const MemoryUse memoryHeld = MeasureMemory();
    std::printf("windows held: %d (%d before), bitmaps %d, palettes %d; heap %ld KiB, "
                "resident %ld KiB; images %dx%d\n",
                held.Windows, before.Windows, held.Bitmaps, held.Palettes, memoryHeld.HeapKiB,
                memoryHeld.ResidentKiB, open.front()->ImageWidth, open.front()->ImageHeight);
    RecordProperty("WindowsHeld", held.Windows);
    EXPECT_EQ(held.Windows, before.Windows + ChildrenAtOnce);
    EXPECT_EQ(held.Bitmaps, before.Bitmaps + ChildrenAtOnce);
    EXPECT_EQ(held.DeviceContexts, before.DeviceContexts + ChildrenAtOnce);
    EXPECT_EQ(held.Palettes, before.Palettes + ChildrenAtOnce);
    EXPECT_EQ(held.LocalBlocks, before.LocalBlocks + ChildrenAtOnce);
    // The measure sees what the children hold: at least their images.
    const long imageKiB = open.front()->ImageWidth * open.front()->ImageHeight * 4 / 1024;
    EXPECT_GE(memoryHeld.HeapKiB - memoryBefore.HeapKiB, ChildrenAtOnce * imageKiB);
    for (const TMyMDIChild* child : open) {
        SCOPED_TRACE(child->Title);
        EXPECT_EQ(child->Title, "Mag: 0.4");
        ASSERT_GT(child->ImageWidth, 0);
        ASSERT_GT(child->ImageHeight, 0);
        EXPECT_TRUE(StoredIndices(*child) == EngineIndices(FractalParams{}, ClientSize(*child)))
            << "the stored image is not the start view";
    }

    Command(CM_MDICLOSEALL);
    EXPECT_TRUE(Children().empty());
    ExpectSameObjects(TestSeams::CountLiveObjects(), before, "after Close All");
    ExpectNoGrowth(memoryBefore, MeasureMemory());
}

TEST_F(SoakTest, ChildrenMadeRenderedAndClosedOverAndOverLeaveNothingBehind) {
    auto cycle = [this](int i) {
        TMyMDIChild* child = CreateChild();
        ASSERT_NE(child, nullptr) << "cycle " << i;
        Command(CM_CALCULATE);
        ASSERT_NE(child->MemoryDC, nullptr) << "cycle " << i << " was not rendered";
        ASSERT_TRUE(Close(child)) << "cycle " << i;
    };
    for (int i = 0; i < 50; ++i) {
        cycle(i);
        ASSERT_FALSE(HasFatalFailure());
    }
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    const MemoryUse memoryBefore = MeasureMemory();

    for (int i = 0; i < Cycles; ++i) {
        cycle(i);
        ASSERT_FALSE(HasFatalFailure());
        const TestSeams::LiveObjects now = TestSeams::CountLiveObjects();
        if (!SameObjects(now, before)) {
            ExpectSameObjects(now, before, "after a cycle");
            FAIL() << "objects outlived cycle " << i;
        }
    }
    std::printf("cycles run: %d\n", Cycles);
    RecordProperty("Cycles", Cycles);
    ExpectNoGrowth(memoryBefore, MeasureMemory());
}

TEST_F(SoakTest, TenThousandCyclingTicksLeaveNothingBehind) {
    TMyMDIChild* child = Children().at(0);
    Command(CM_CALCULATE);
    ASSERT_NE(child->MemoryDC, nullptr);
    PlatformTimer timer([this] { Command(CM_CYCLE); });
    ASSERT_TRUE(timer.Found()) << "Cycle started no timer";
    ASSERT_EQ(timer.IntervalMilliseconds(), 50);

    // Between ticks the queue runs, as it does between the ticks of the real timer, so that
    // the window is presented in the new colours each time.
    auto runTicks = [&](int count) {
        for (int i = 0; i < count; ++i) {
            timer.Tick();
            ProcessPending();
        }
    };
    runTicks(200);
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    const MemoryUse memoryBefore = MeasureMemory();
    const int ticksBefore = timer.Ticks();

    runTicks(Ticks);
    const int ticksRun = timer.Ticks() - ticksBefore;
    std::printf("ticks run: %d (%d in all, the real timer's among them)\n", ticksRun,
                timer.Ticks());
    RecordProperty("Ticks", ticksRun);
    EXPECT_GE(ticksRun, Ticks);
    ExpectSameObjects(TestSeams::CountLiveObjects(), before, "after the ticks");
    ExpectNoGrowth(memoryBefore, MeasureMemory());

    // Every tick was one rotation, and the window shows the rotated palette.
    std::array<PALETTEENTRY, FractalPaletteSize> expected{};
    FillInitialGradient(expected);
    for (int i = 0; i < timer.Ticks() % FractalPaletteSize; ++i) {
        RotatePalette(expected);
    }
    for (int i = 0; i < FractalPaletteSize; ++i) {
        const PALETTEENTRY& got = child->PaletteBlock->palPalEntry[i];
        ASSERT_TRUE(got.peRed == expected[i].peRed && got.peGreen == expected[i].peGreen &&
                    got.peBlue == expected[i].peBlue && got.peFlags == expected[i].peFlags)
            << "entry " << i << " after " << timer.Ticks() << " ticks";
    }
    const COLORREF pixel = TestSeams::SurfaceDeviceValue(child->HWindow, 0, 0);
    ASSERT_EQ(pixel >> 24, 1u);
    const PALETTEENTRY& shown = expected[pixel & 0xFFFF];
    EXPECT_EQ(TestSeams::SurfacePresentedColor(child->HWindow, 0, 0),
              static_cast<uint32_t>(shown.peRed << 16 | shown.peGreen << 8 | shown.peBlue));
}

} // namespace
