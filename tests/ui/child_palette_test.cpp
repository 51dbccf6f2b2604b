// A child's palette: schemes, cycling, activation, and the image following its palette.

#include "engine/fractal_palette.h"
#include "resources/resource.h"
#include "tests/ui/ui_test_fixture.h"

#include <array>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Entries = std::array<PALETTEENTRY, FractalPaletteSize>;

// Red goes in the high byte, the reverse of a COLORREF: pure red is 0xFF0000. The presented
// colours read through TestSeams are compared in this form.
uint32_t Rgb(const PALETTEENTRY& e) {
    return (e.peRed << 16) | (e.peGreen << 8) | e.peBlue;
}

// PALETTEENTRY has no equality operator, so palettes are compared as vectors of integers. The
// flags fill the top byte, so two entries with equal colours but different flags still count as
// different.
std::vector<uint32_t> Colours(const Entries& entries) {
    std::vector<uint32_t> colours;
    for (const PALETTEENTRY& e : entries) {
        // The cast comes before the shift because a BYTE is promoted to int, where flags of 128 or
        // more would run into the sign bit.
        colours.push_back(Rgb(e) | (static_cast<uint32_t>(e.peFlags) << 24));
    }
    return colours;
}

// Expected palettes come from the engine's own functions, so these tests check when and how a
// child applies them, not the colours themselves. One rotation stands for one timer tick.
Entries Gradient(int rotations = 0) {
    Entries entries{};
    FillInitialGradient(entries);
    for (int i = 0; i < rotations; ++i) {
        RotatePalette(entries);
    }
    return entries;
}

Entries Scheme(PaletteScheme scheme, int rotations = 0) {
    Entries entries{};
    FillScheme(entries, scheme);
    for (int i = 0; i < rotations; ++i) {
        RotatePalette(entries);
    }
    return entries;
}

// Returns a copy, so a test can keep it as a snapshot while the child goes on cycling. The child's
// palette block must exist.
Entries EntriesOf(const TMyMDIChild* child) {
    Entries entries{};
    for (int i = 0; i < FractalPaletteSize; ++i) {
        entries[i] = child->PaletteBlock->palPalEntry[i];
    }
    return entries;
}

// One timer tick, through the child's dispatch table.
void Tick(TMyMDIChild* child) {
    // WM_TIMER carries the timer's id in wParam, here 2. The message is handed over directly, so
    // the palette moves exactly one step whether or not a timer is running.
    TMessage msg{child->HWindow, WM_TIMER, 2, 0, 0};
    ASSERT_TRUE(child->Respond(TResponseRange::Message, WM_TIMER, msg));
}

// Palette indices drawn straight onto a child's window, one per column of row 0.
constexpr uint16_t MarkedIndices[] = {0, 1, 2, 10, 57, 64, 65, 122, 127, 128};

void MarkIndices(TMyMDIChild* child) {
    HDC dc = GetDC(child->HWindow);
    for (int x = 0; x < static_cast<int>(std::size(MarkedIndices)); ++x) {
        // PALETTEINDEX stores an index instead of a colour, so the pixel's shown colour follows
        // later palette changes. Column 4, for example, holds index 57.
        SetPixel(dc, x, 0, PALETTEINDEX(MarkedIndices[x]));
    }
    ReleaseDC(child->HWindow, dc);
}

// The marks are still the pixels drawn (nothing drew over them) and show the palette's colours.
void ExpectMarksShow(TMyMDIChild* child, const Entries& palette) {
    for (int x = 0; x < static_cast<int>(std::size(MarkedIndices)); ++x) {
        SCOPED_TRACE(MarkedIndices[x]);
        // Both checks are needed: the device value shows that the pixel still holds its index, and
        // the presented colour shows that this index now leads to the new entry.
        EXPECT_EQ(TestSeams::SurfaceDeviceValue(child->HWindow, x, 0),
                  PALETTEINDEX(MarkedIndices[x]));
        EXPECT_EQ(TestSeams::SurfacePresentedColor(child->HWindow, x, 0),
                  Rgb(palette[MarkedIndices[x]]));
    }
}

class ChildPaletteTest : public UiTest {
protected:
    // The count is not tied to one child, so tests compare it with a count taken beforehand.
    int Timers() { return TestSeams::CountLiveObjects().Timers; }

    // Runs the queue until the child's entries leave `from`, for at most two seconds.
    bool WaitForChange(const TMyMDIChild* child, const Entries& from) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            // Timer messages are handled only while the queue runs, so it has to run before each
            // comparison. If `from` is not what the child holds at the call, this returns true at
            // once.
            ProcessPending();
            if (Colours(EntriesOf(child)) != Colours(from)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Runs the queue for a while in which several ticks would come.
    void RunFor(std::chrono::milliseconds time) {
        // Used to show that nothing changes, so it waits out the whole time and has no early exit.
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            ProcessPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // How many rotations of `base` the child's entries are, or -1.
    static int RotationsFrom(const TMyMDIChild* child, Entries base) {
        const std::vector<uint32_t> now = Colours(EntriesOf(child));
        // `base` is a copy and is rotated in place. The smallest matching k is returned, so 0
        // means unrotated, and a palette that repeats itself early would give fewer steps than
        // really took place.
        for (int k = 0; k < FractalPaletteSize; ++k) {
            if (Colours(base) == now) {
                return k;
            }
            RotatePalette(base);
        }
        return -1;
    }
};

TEST_F(ChildPaletteTest, ANewChildHasTheStartGradient) {
    TMyMDIChild* child = Children().at(0);
    ASSERT_NE(child->PaletteBlock, nullptr);
    ASSERT_NE(child->PaletteHandle, nullptr);
    EXPECT_EQ(child->PaletteBlock->palVersion, 0x300);
    // 129 entries make 128 the highest index, which is also the last one in MarkedIndices.
    EXPECT_EQ(child->PaletteBlock->palNumEntries, 129);
    EXPECT_EQ(Colours(EntriesOf(child)), Colours(Gradient()));
    MarkIndices(child);
    // Lets any paint still waiting run now; if one drew over the marks, the check below would
    // fail.
    ProcessPending();
    ExpectMarksShow(child, Gradient());
}

// Pairs a menu command with the scheme that the child's entries must then equal. Name becomes part
// of the test's name, so it may hold only letters, digits and underscores and must be unique.
struct SchemeCase {
    const char* Name;
    UINT Command;
    PaletteScheme Scheme;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const SchemeCase& c, std::ostream* os) {
    *os << c.Name;
}

class SchemeCommandTest : public ChildPaletteTest,
                          public ::testing::WithParamInterface<SchemeCase> {};

// The pixels keep their indices and show the new entries at once, and again after a tick.
TEST_P(SchemeCommandTest, RecoloursThePixelsWithoutDrawingThem) {
    TMyMDIChild* child = Children().at(0);
    MarkIndices(child);
    ProcessPending();
    Command(GetParam().Command);
    EXPECT_EQ(Colours(EntriesOf(child)), Colours(Scheme(GetParam().Scheme)));
    ExpectMarksShow(child, Scheme(GetParam().Scheme));
    // No cycling was started, yet a tick still rotates the new scheme by one step.
    Tick(child);
    ProcessPending();
    EXPECT_EQ(Colours(EntriesOf(child)), Colours(Scheme(GetParam().Scheme, 1)));
    ExpectMarksShow(child, Scheme(GetParam().Scheme, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, SchemeCommandTest,
    ::testing::Values(SchemeCase{"Red", CM_RED, PaletteScheme::Red},
                      SchemeCase{"Blue", CM_BLUE, PaletteScheme::Blue},
                      SchemeCase{"RedAndBlue", CM_REDBLUE, PaletteScheme::RedAndBlue},
                      SchemeCase{"Stripes", CM_STRIPES, PaletteScheme::Stripes}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ChildPaletteTest, SchemesReachOnlyTheActiveChild) {
    TMyMDIChild* first = Children().at(0);
    // The new child takes over the activation, so the menu command that follows goes to it and the
    // first child must keep its gradient.
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    Command(CM_STRIPES);
    EXPECT_EQ(Colours(EntriesOf(second)), Colours(Scheme(PaletteScheme::Stripes)));
    EXPECT_EQ(Colours(EntriesOf(first)), Colours(Gradient()));
}

TEST_F(ChildPaletteTest, TheStoredImageAndTheWindowFollowThePalette) {
    TMyMDIChild* child = Children().at(0);
    Command(CM_CALCULATE);
    ASSERT_NE(child->ImageBitmap, nullptr);
    ASSERT_GT(child->ImageWidth, 0);
    ASSERT_GT(child->ImageHeight, 0);

    // The device values are recorded once, under the first palette. Later palettes may change only
    // the colours shown, never these values.
    std::vector<COLORREF> deviceValues;
    // Steps of 7 and 5 sample a grid of the image. The check below reads the values back by
    // position, so its loops must use the same steps and order.
    for (int y = 0; y < child->ImageHeight; y += 7) {
        for (int x = 0; x < child->ImageWidth; x += 5) {
            deviceValues.push_back(TestSeams::SurfaceDeviceValue(child->HWindow, x, y));
        }
    }
    auto expectImageShows = [&](const Entries& palette) {
        std::size_t i = 0;
        for (int y = 0; y < child->ImageHeight; y += 7) {
            for (int x = 0; x < child->ImageWidth; x += 5) {
                const COLORREF value = deviceValues[i++];
                // A palette index has 1 in its top byte and the index in its low word: index 57 is
                // 0x01000039.
                ASSERT_EQ(value >> 24, 1u) << "not a palette index at " << x << "," << y;
                const uint32_t shown = Rgb(palette[value & 0xFFFF]);
                ASSERT_EQ(TestSeams::SurfaceDeviceValue(child->HWindow, x, y), value);
                ASSERT_EQ(TestSeams::SurfacePresentedColor(child->HWindow, x, y), shown);
                ASSERT_EQ(TestSeams::BitmapDeviceValue(child->ImageBitmap, x, y), value);
                // The stored bitmap is looked up through the child's palette handle, so the handle
                // has to follow the palette block for this to hold.
                ASSERT_EQ(
                    TestSeams::BitmapPresentedColor(child->ImageBitmap, child->PaletteHandle, x, y),
                    shown);
            }
        }
    };
    expectImageShows(Gradient());
    Command(CM_REDBLUE);
    expectImageShows(Scheme(PaletteScheme::RedAndBlue));
    Tick(child);
    Tick(child);
    ProcessPending();
    expectImageShows(Scheme(PaletteScheme::RedAndBlue, 2));
}

TEST_F(ChildPaletteTest, CycleTwiceStartsOneTimerAndStopCycleEndsIt) {
    TMyMDIChild* child = Children().at(0);
    const int before = Timers();
    Command(CM_CYCLE);
    const uint16_t timer = child->CycleTimer;
    EXPECT_NE(timer, 0);
    Command(CM_CYCLE);
    EXPECT_EQ(child->CycleTimer, timer);
    // The equal CycleTimer values alone would not rule out a second timer, so the live timers are
    // counted as well.
    EXPECT_EQ(Timers(), before + 1);
    ASSERT_TRUE(WaitForChange(child, Gradient())) << "the palette does not cycle";

    Command(CM_STOPCYCLE);
    EXPECT_EQ(child->CycleTimer, 0);
    EXPECT_EQ(Timers(), before);
    const Entries stopped = EntriesOf(child);
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Colours(EntriesOf(child)), Colours(stopped));

    // Stopping again with no timer running must change nothing.
    Command(CM_STOPCYCLE);
    EXPECT_EQ(Colours(EntriesOf(child)), Colours(stopped));
    EXPECT_EQ(Timers(), before);
}

TEST_F(ChildPaletteTest, DeactivationStopsCyclingAndReactivationLeavesItStopped) {
    TMyMDIChild* first = Children().at(0);
    const int before = Timers();
    Command(CM_CYCLE);
    ASSERT_TRUE(WaitForChange(first, Gradient()));

    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    // The timer is gone although CycleTimer keeps its value, so a nonzero field does not prove
    // that a timer runs.
    EXPECT_EQ(Timers(), before);
    EXPECT_NE(first->CycleTimer, 0) << "deactivation keeps the timer's value";
    const Entries stopped = EntriesOf(first);
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Colours(EntriesOf(first)), Colours(stopped));

    Activate(first);
    // Reactivation clears the stale value, and the CM_CYCLE further down then starts a new timer.
    EXPECT_EQ(first->CycleTimer, 0);
    EXPECT_EQ(Timers(), before);
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Colours(EntriesOf(first)), Colours(stopped));

    Command(CM_CYCLE);
    EXPECT_EQ(Timers(), before + 1);
    // Cycling resumes from where the palette stopped, so the change is measured from `stopped` and
    // not from the start gradient.
    EXPECT_TRUE(WaitForChange(first, stopped));
}

TEST_F(ChildPaletteTest, ASchemeWhileCyclingShowsUnrotatedAndCyclingGoesOn) {
    TMyMDIChild* child = Children().at(0);
    MarkIndices(child);
    Command(CM_CYCLE);
    ASSERT_TRUE(WaitForChange(child, Gradient()));

    // Checked before the queue runs again, so that no tick can come in between.
    TestSeams::RouteMenuCommand(Frame(), CM_BLUE);
    EXPECT_EQ(Colours(EntriesOf(child)), Colours(Scheme(PaletteScheme::Blue)));
    ExpectMarksShow(child, Scheme(PaletteScheme::Blue));

    ASSERT_TRUE(WaitForChange(child, Scheme(PaletteScheme::Blue)));
    // One run of the queue may handle several ticks, so the number of rotations is measured, not
    // assumed to be 1. The queue does not run between here and the check of the marks, so both see
    // the same palette.
    const int rotations = RotationsFrom(child, Scheme(PaletteScheme::Blue));
    EXPECT_GE(rotations, 1);
    ExpectMarksShow(child, Scheme(PaletteScheme::Blue, rotations));
    EXPECT_NE(child->CycleTimer, 0);
}

TEST_F(ChildPaletteTest, ClosingAChildReleasesWhatItOwns) {
    // Counted before the child exists, so its window, palette and palette block are part of the
    // comparison. Calculating and cycling first gives it an image, a memory device context and a
    // running timer to release on closing.
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    TMyMDIChild* child = CreateChild();
    ASSERT_NE(child, nullptr);
    Command(CM_CALCULATE);
    ASSERT_NE(child->MemoryDC, nullptr);
    Command(CM_CYCLE);
    ASSERT_TRUE(Close(child));
    const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
    EXPECT_EQ(after.Windows, before.Windows);
    EXPECT_EQ(after.DeviceContexts, before.DeviceContexts);
    EXPECT_EQ(after.Bitmaps, before.Bitmaps);
    EXPECT_EQ(after.Palettes, before.Palettes);
    EXPECT_EQ(after.Timers, before.Timers);
    EXPECT_EQ(after.LocalBlocks, before.LocalBlocks);
}

} // namespace
