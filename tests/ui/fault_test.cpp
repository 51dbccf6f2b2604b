// A child that meets a failing call: no palette block, no bitmap for its image, a bitmap too
// large for the memory left, no timer for cycling. Every command then still works or does
// nothing, only the memory message is shown, no other child is touched, the child recovers once
// the call succeeds again, and closing it releases everything.

#include "engine/fractal_palette.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"
#include "tests/ui/soak_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* MemoryMessage = "There is not enough free memory\nto draw this image.";

std::vector<uint32_t> Colours(const TMyMDIChild& child) {
    std::vector<uint32_t> colours;
    for (int i = 0; i < FractalPaletteSize; ++i) {
        const PALETTEENTRY& e = child.PaletteBlock->palPalEntry[i];
        colours.push_back(e.peFlags << 24 | e.peRed << 16 | e.peGreen << 8 | e.peBlue);
    }
    return colours;
}

std::vector<uint32_t> StartGradient() {
    std::array<PALETTEENTRY, FractalPaletteSize> entries{};
    FillInitialGradient(entries);
    std::vector<uint32_t> colours;
    for (const PALETTEENTRY& e : entries) {
        colours.push_back(e.peFlags << 24 | e.peRed << 16 | e.peGreen << 8 | e.peBlue);
    }
    return colours;
}

// Every command a child answers, in menu order; "Set &Type..." has tests of its own.
constexpr UINT ChildCommands[] = {CM_CALCULATE, CM_RED,       CM_BLUE,          CM_REDBLUE,
                                  CM_STRIPES,   CM_CYCLE,     CM_CYCLE,         CM_STOPCYCLE,
                                  CM_CYCLE,     CM_ACCURACY1, CM_ACCURACY2,     CM_ACCURACY3,
                                  CM_ACCURACY4, CM_ACCURACY5, CM_CALCALLPOINTS, CM_CALCULATE};
constexpr int CalculatesInCommands = 2;

enum class Fault { NoPaletteBlock, NoBitmap, BitmapTooLarge, NoTimer };

void Arm(Fault fault, bool on) {
    switch (fault) {
    case Fault::NoPaletteBlock:
        TestSeams::SetLocalAllocFailure(on);
        break;
    case Fault::NoBitmap:
        TestSeams::SetBitmapFailure(on);
        break;
    case Fault::BitmapTooLarge:
        // Far less than any child's client area.
        TestSeams::SetBitmapPixelLimit(on ? 100 : 0);
        break;
    case Fault::NoTimer:
        TestSeams::SetTimerFailure(on);
        break;
    }
}

struct FaultCase {
    const char* Name;
    Fault Kind;
    bool HasPalette; // the child made while the fault lasts has a palette
    bool Renders;    // Calculate makes an image while the fault lasts
    bool Cycles;     // Cycle starts a timer while the fault lasts
    bool Recovers;   // once the call succeeds again, Cycle starts a timer
};

// The accuracy level an accuracy command sets, or 0 for another command.
int16_t AccuracyOf(UINT command) {
    constexpr UINT Levels[] = {CM_ACCURACY1, CM_ACCURACY2, CM_ACCURACY3, CM_ACCURACY4,
                               CM_ACCURACY5};
    for (int16_t level = 1; level <= 5; ++level) {
        if (command == Levels[level - 1]) {
            return level;
        }
    }
    return 0;
}

class FaultTest : public ChildDriverTest {
protected:
    void TearDown() override {
        TestSeams::SetBitmapPixelLimit(0);
        ChildDriverTest::TearDown();
    }
};

class ChildFaultTest : public FaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ChildFaultTest, EveryCommandWorksOrDoesNothingAndClosingReleasesAll) {
    const FaultCase& c = GetParam();
    Command(CM_CALCULATE);
    const std::vector<uint8_t> firstImage = StoredIndices(*Child);
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();

    Arm(c.Kind, true);
    TMyMDIChild* faulty = CreateChild();
    ASSERT_NE(faulty, nullptr);
    EXPECT_TRUE(IsWindow(faulty->HWindow));
    EXPECT_EQ(faulty->PaletteBlock != nullptr, c.HasPalette);
    EXPECT_EQ(faulty->PaletteHandle != nullptr, c.HasPalette);
    EXPECT_EQ(TestSeams::CountLiveObjects().Palettes, before.Palettes + (c.HasPalette ? 1 : 0));
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY1});
    const TObjectRef<TMyMDIChild> faultyRef = faulty;
    bool cycling = false;
    for (UINT command : ChildCommands) {
        SCOPED_TRACE(::testing::Message() << "command " << command);
        Command(command);
        ASSERT_EQ(faultyRef.Get(), faulty) << "the child went";
        EXPECT_EQ(faulty->WindowDC, nullptr) << "the window's device context was kept";
        if (command == CM_CYCLE || command == CM_STOPCYCLE) {
            cycling = command == CM_CYCLE && c.Cycles;
        }
        EXPECT_EQ(faulty->CycleTimer != 0, cycling);
        EXPECT_EQ(TestSeams::CountLiveObjects().Timers, before.Timers + (cycling ? 1 : 0));
        if (const int16_t level = AccuracyOf(command)) {
            EXPECT_EQ(faulty->Accuracy, level);
        }
    }
    EXPECT_EQ(faulty->CalcAllPoints, 1);
    EXPECT_EQ(faulty->Title, "Mag: 0.4");
    // A tick that reaches the child all the same, one without a palette too, does no harm.
    TMessage tick{faulty->HWindow, WM_TIMER, 2, 0, 0};
    EXPECT_TRUE(faulty->Respond(TResponseRange::Message, WM_TIMER, tick));
    Activate(Child);
    Activate(faulty);
    EXPECT_EQ(faulty->CycleTimer, 0) << "activation leaves cycling off";

    const int expectedMessages = c.Renders ? 0 : CalculatesInCommands;
    ASSERT_EQ(static_cast<int>(MessageBoxes.size()), expectedMessages);
    for (const MessageBoxCall& box : MessageBoxes) {
        EXPECT_EQ(box.Text, MemoryMessage);
        EXPECT_EQ(box.Owner, faulty->HWindow);
    }
    EXPECT_EQ(faulty->ImageBitmap != nullptr, c.Renders);
    EXPECT_EQ(faulty->MemoryDC != nullptr, c.Renders);
    // The start view, and the last accuracy command of the list samples every edge point.
    FractalParams view;
    view.CalcAllPoints = 1;
    if (c.Renders) {
        EXPECT_TRUE(StoredIndices(*faulty) == EngineIndices(view, ClientSize(*faulty)));
        EXPECT_TRUE(WindowIndices(*faulty) == EngineIndices(view, ClientSize(*faulty)));
    }
    // The other child saw none of it.
    EXPECT_TRUE(Colours(*Child) == StartGradient());
    EXPECT_TRUE(StoredIndices(*Child) == firstImage);

    // Once the call succeeds again, the child works as any other.
    Arm(c.Kind, false);
    Command(CM_STOPCYCLE);
    Command(CM_CALCULATE);
    ASSERT_NE(faulty->ImageBitmap, nullptr);
    EXPECT_TRUE(StoredIndices(*faulty) == EngineIndices(view, ClientSize(*faulty)));
    EXPECT_TRUE(WindowIndices(*faulty) == EngineIndices(view, ClientSize(*faulty)));
    Command(CM_CYCLE);
    EXPECT_EQ(faulty->CycleTimer != 0, c.Recovers);
    EXPECT_EQ(TestSeams::CountLiveObjects().Timers, before.Timers + (c.Recovers ? 1 : 0));
    EXPECT_EQ(static_cast<int>(MessageBoxes.size()), expectedMessages);

    ASSERT_TRUE(Close(faulty));
    ExpectSameObjects(TestSeams::CountLiveObjects(), before, "after the child closed");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChildFaultTest,
    ::testing::Values(FaultCase{"NoPaletteBlock", Fault::NoPaletteBlock, false, true, false, false},
                      FaultCase{"NoBitmap", Fault::NoBitmap, true, false, true, true},
                      FaultCase{"BitmapTooLarge", Fault::BitmapTooLarge, true, false, true, true},
                      FaultCase{"NoTimer", Fault::NoTimer, true, true, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A window too large for the memory left fails; made smaller, it renders again.
TEST_F(FaultTest, AWindowTooLargeForItsImageRendersOnceItIsSmaller) {
    SetClientSize(Child, 200, 150);
    TestSeams::SetBitmapPixelLimit(200 * 150 - 1);
    Command(CM_CALCULATE);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Text, MemoryMessage);
    EXPECT_EQ(Child->ImageBitmap, nullptr);

    SetClientSize(Child, 199, 150);
    Command(CM_CALCULATE);
    EXPECT_EQ(MessageBoxes.size(), 1u);
    ASSERT_NE(Child->ImageBitmap, nullptr);
    EXPECT_EQ(Child->ImageWidth, 199);
    EXPECT_TRUE(StoredIndices(*Child) == EngineIndices(FractalParams{}, {199, 150}));
}

// Faults mixed into many cycles of making, cycling, rendering and closing a child: every
// failure path gives back what it took.
TEST_F(FaultTest, FaultsAmongManyCyclesLeaveNothingBehind) {
    int failedRenderings = 0;
    TestSeams::LiveObjects before;
    MemoryUse memoryBefore;
    for (int i = -30; i < 120; ++i) {
        if (i == 0) {
            // The first rounds warm Qt and the allocator up.
            before = TestSeams::CountLiveObjects();
            memoryBefore = MeasureMemory();
        }
        const bool noBlock = i % 5 == 0;
        const bool noBitmap = i % 3 == 0;
        const bool noTimer = i % 4 == 0;
        TestSeams::SetLocalAllocFailure(noBlock);
        TMyMDIChild* child = CreateChild();
        TestSeams::SetLocalAllocFailure(false);
        ASSERT_NE(child, nullptr) << "cycle " << i;
        TestSeams::SetTimerFailure(noTimer);
        Command(CM_CYCLE);
        TestSeams::SetTimerFailure(false);
        TestSeams::SetBitmapFailure(noBitmap);
        Command(CM_CALCULATE);
        TestSeams::SetBitmapFailure(false);
        failedRenderings += noBitmap;
        ASSERT_EQ(child->ImageBitmap == nullptr, noBitmap) << "cycle " << i;
        ASSERT_EQ(child->CycleTimer == 0, noBlock || noTimer) << "cycle " << i;
        ASSERT_TRUE(Close(child)) << "cycle " << i;
        ASSERT_TRUE(i < 0 || SameObjects(TestSeams::CountLiveObjects(), before)) << "cycle " << i;
    }
    EXPECT_EQ(static_cast<int>(MessageBoxes.size()), failedRenderings);
    ExpectNoGrowth(memoryBefore, MeasureMemory());
}

// The program's script without one of its dialogs, as a broken installation would give it.
class MissingDialogTest : public FaultTest {
protected:
    void UseScriptWithout(const char* dialog) {
        ASSERT_TRUE(TestSeams::LeaveOutDialog(dialog)) << "the script has no dialog " << dialog;
    }
    void TearDown() override {
        TestSeams::LeaveOutDialog("");
        FaultTest::TearDown();
    }
};

// The platform says so in its own box; the rendering runs without a stop dialog.
TEST_F(MissingDialogTest, WithoutTheStopDialogTheRenderingRunsAllTheSame) {
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    UseScriptWithout("STOP");
    Command(CM_CALCULATE);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_NE(MessageBoxes[0].Text, MemoryMessage);
    EXPECT_EQ(MessageBoxes[0].Caption, "Vortilux");
    EXPECT_EQ(Child->StopDialog.Get(), nullptr);
    ASSERT_NE(Child->ImageBitmap, nullptr);
    EXPECT_TRUE(StoredIndices(*Child) == EngineIndices(FractalParams{}, ClientSize(*Child)));
    EXPECT_TRUE(WindowIndices(*Child) == EngineIndices(FractalParams{}, ClientSize(*Child)));
    const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
    EXPECT_EQ(after.Windows, before.Windows) << "a window of the failed dialog stayed";
    EXPECT_EQ(after.Bitmaps, before.Bitmaps + 1);

    TestSeams::UseResourceScript(nullptr);
    Command(CM_CALCULATE);
    EXPECT_EQ(MessageBoxes.size(), 1u);
    EXPECT_TRUE(StoredIndices(*Child) == EngineIndices(FractalParams{}, ClientSize(*Child)));
}

// The platform says so in its own box; the child keeps its settings and the last-used
// settings take them.
TEST_F(MissingDialogTest, WithoutTheOptionsDialogTheChildKeepsItsSettings) {
    Child->MaxIterations = 250;
    Child->LeftX = -0.75;
    Child->YExtent = 1.25;
    Child->FractalType = 3;
    DefaultParams.MaxIterations = 999;
    UseScriptWithout("OPTION_DIALOG");
    Command(CM_SETTYPE);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_EQ(MessageBoxes[0].Caption, "Vortilux");
    EXPECT_EQ(TestSeams::ActiveModalDialog(), nullptr);
    EXPECT_EQ(Child->MaxIterations, 250);
    EXPECT_EQ(Child->LeftX, -0.75);
    EXPECT_EQ(Child->YExtent, 1.25);
    EXPECT_EQ(Child->Magnification, 0.8);
    EXPECT_EQ(Child->FractalType, 3);
    EXPECT_EQ(DefaultParams.MaxIterations, 250);
    EXPECT_EQ(DefaultParams.LeftX, -0.75);
    EXPECT_EQ(DefaultParams.FractalType, 3);
    Command(CM_CALCULATE);
    FractalParams view;
    view.MaxIterations = 250;
    view.LeftX = -0.75;
    view.YExtent = 1.25;
    view.FractalType = 3;
    EXPECT_TRUE(StoredIndices(*Child) == EngineIndices(view, ClientSize(*Child)));
}

// The help window itself, with no recorder in the way: the frame's commands open it and the
// frame's end closes it.
TEST_F(FaultTest, TheRealHelpWindowOpensFromTheMenuAndGoesWithTheFrame) {
    TestSeams::SetWinHelpHandler({});
    Command(CM_HELPINDEX);
    const TestSeams::HelpWindowLook help = TestSeams::LookOfHelpWindow();
    ASSERT_TRUE(help.Open) << "no help window";
    EXPECT_TRUE(help.Shown);
    EXPECT_TRUE(help.PageFile.ends_with("/vorthelp.html")) << help.PageFile;
    Command(CM_HELPUSING);
    const TestSeams::HelpWindowLook after = TestSeams::LookOfHelpWindow();
    EXPECT_EQ(after.Window, help.Window) << "a second help window was opened";
    EXPECT_TRUE(after.PageFile.ends_with("/using-help.html")) << after.PageFile;

    // The program goes on as before.
    EXPECT_NE(CreateChild(), nullptr);
    Command(CM_CALCULATE);
    EXPECT_TRUE(MessageBoxes.empty());

    ASSERT_TRUE(Close(Frame()));
    EXPECT_FALSE(TestSeams::LookOfHelpWindow().Open) << "the help window outlived the frame";
}

// An installation without its help document: Index says so in the help window, and the program
// goes on.
TEST_F(FaultTest, WithoutTheHelpDocumentIndexSaysSoAndTheProgramGoesOn) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    TestSeams::SetWinHelpHandler({});
    TestSeams::SetHelpFolders({empty.path().toStdString()});
    Command(CM_HELPINDEX);
    TestSeams::SetHelpFolders({});
    const TestSeams::HelpWindowLook help = TestSeams::LookOfHelpWindow();
    ASSERT_TRUE(help.Open) << "no help window";
    EXPECT_TRUE(help.Shown);
    const std::string& page = help.PageText;
    EXPECT_NE(page.find("\"vorthelp.html\" could not be found"), std::string::npos) << page;
    EXPECT_NE(page.find(QDir::toNativeSeparators(empty.path()).toStdString()), std::string::npos)
        << page;

    TMyMDIChild* added = CreateChild();
    ASSERT_NE(added, nullptr);
    Command(CM_CALCULATE);
    EXPECT_TRUE(MessageBoxes.empty());
    EXPECT_TRUE(StoredIndices(*added) == EngineIndices(FractalParams{}, ClientSize(*added)));

    ASSERT_TRUE(Close(Frame()));
    EXPECT_FALSE(TestSeams::LookOfHelpWindow().Open) << "the help window outlived the frame";
}

} // namespace
