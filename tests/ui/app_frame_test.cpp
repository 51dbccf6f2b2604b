// The frame and the life of its children: start-up, numbering, counting, closing, help.

#include "resources/resource.h"
#include "tests/ui/ui_test_fixture.h"

#include <ostream>
#include <string>

namespace {

// A child that refuses to close, as one with unsaved work would.
class TRefusingChild : public TMyMDIChild {
public:
    using TMyMDIChild::TMyMDIChild;
    // Refuses unconditionally, so one such child can hold up both a close of the frame and
    // CM_MDICLOSEALL.
    bool CanClose() override { return false; }
};

// The tests rely on the frame being up with one child, "Mandelbrot #1", when their body starts;
// the first child they create is therefore #2.
class FrameTest : public UiTest {
protected:
    TMyMDIChild* CreateRefusingChild() {
        auto* made = Frame()->GetApplication()->MakeWindow(new TRefusingChild(Frame()));
        // Runs the messages that the creation left in the queue, so that the test goes on with a
        // settled child.
        ProcessPending();
        return static_cast<TMyMDIChild*>(made);
    }

    // The text of the one "Total Children" box that "C&ount Children" shows.
    std::string CountShown() {
        // Boxes from earlier steps must not count, and one test may ask for the number several
        // times.
        MessageBoxes.clear();
        Command(CM_COUNTCHILDREN);
        if (MessageBoxes.size() != 1) {
            // ASSERT cannot be used in a function that returns a value. The failure is recorded
            // here, and the empty text then fails the caller's comparison as well, since even no
            // children give "0".
            ADD_FAILURE() << MessageBoxes.size() << " message boxes instead of one";
            return {};
        }
        EXPECT_EQ(MessageBoxes[0].Caption, "Total Children");
        EXPECT_EQ(MessageBoxes[0].Type, MB_OK);
        EXPECT_EQ(MessageBoxes[0].Owner, Frame()->HWindow);
        return MessageBoxes[0].Text;
    }
};

TEST_F(FrameTest, StartsWithOneChildThatHasTheFractalParamsAndNoImage) {
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->Title, "Vortilux");
    EXPECT_EQ(Frame()->MenuName(), "COMMANDS");
    // Counted from zero: the popup that MenuItemNeeds lists as 3, with the commands that create,
    // arrange and close children.
    EXPECT_EQ(Frame()->ChildMenuPos, 3);
    EXPECT_TRUE(IsWindow(Frame()->HWindow));

    auto children = Children();
    ASSERT_EQ(children.size(), 1u);
    TMyMDIChild* child = children[0];
    EXPECT_EQ(child->Title, "Mandelbrot #1");
    EXPECT_TRUE(IsWindow(child->HWindow));
    const FractalParams defaults;
    EXPECT_EQ(child->MaxIterations, defaults.MaxIterations);
    EXPECT_EQ(child->LeftX, defaults.LeftX);
    EXPECT_EQ(child->TopY, defaults.TopY);
    EXPECT_EQ(child->YExtent, defaults.YExtent);
    // Magnification is the reciprocal of the extent, so an extent of 2.5 gives 0.4.
    EXPECT_EQ(child->Magnification, 1 / defaults.YExtent);
    EXPECT_EQ(child->Accuracy, defaults.Accuracy);
    EXPECT_EQ(child->CalcAllPoints, defaults.CalcAllPoints);
    EXPECT_EQ(child->FunctionIndex, defaults.FunctionIndex);
    EXPECT_EQ(child->FractalType, defaults.FractalType);
    EXPECT_EQ(child->ImageView.LeftX, defaults.LeftX);
    EXPECT_EQ(child->ImageView.TopY, defaults.TopY);
    EXPECT_EQ(child->ImageView.YExtent, defaults.YExtent);
    // Stays 0 until a rendering sets it to the image height divided by the extent, as 150 / 2.5 =
    // 60.
    EXPECT_EQ(child->ImageView.PixelsPerUnit, 0.0);
    EXPECT_EQ(child->MemoryDC, nullptr);
    EXPECT_EQ(child->ImageBitmap, nullptr);
    EXPECT_EQ(child->HasSelection, 0);
    EXPECT_EQ(child->SelectionBox, nullptr);
    EXPECT_EQ(child->CycleTimer, 0);
    EXPECT_EQ(child->StopDialog.Get(), nullptr);
    EXPECT_TRUE(MessageBoxes.empty());
}

TEST_F(FrameTest, NewChildTakesEverySettingFromDefaultParams) {
    // The groups are left, top and extent; iterations, function and type; accuracy and all points.
    // Every value differs from its start-up default, so a field that is not taken over shows.
    DefaultParams = {{-0.75, 0.5, -0.125}, {900, 7, 3}, {4, 1}};
    TMyMDIChild* child = CreateChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Title, "Mandelbrot #2");
    EXPECT_EQ(child->MaxIterations, 900);
    EXPECT_EQ(child->LeftX, -0.75);
    EXPECT_EQ(child->TopY, 0.5);
    EXPECT_EQ(child->YExtent, -0.125);
    // 1 / -0.125: the sign of a mirrored extent carries over into the magnification.
    EXPECT_EQ(child->Magnification, -8.0);
    EXPECT_EQ(child->Accuracy, 4);
    EXPECT_EQ(child->CalcAllPoints, 1);
    EXPECT_EQ(child->FunctionIndex, 7);
    EXPECT_EQ(child->FractalType, 3);
    EXPECT_EQ(child->ImageView.LeftX, -0.75);
    EXPECT_EQ(child->ImageView.TopY, 0.5);
    EXPECT_EQ(child->ImageView.YExtent, -0.125);
    EXPECT_EQ(child->ImageView.PixelsPerUnit, 0.0);
}

TEST_F(FrameTest, NumbersAreNeverReused) {
    TMyMDIChild* first = Children().at(0);
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Title, "Mandelbrot #2");
    // Leaves one child open, so a number derived from the count of children would be 2 again.
    ASSERT_TRUE(Close(first));
    TMyMDIChild* third = CreateChild();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Title, "Mandelbrot #3");
    ASSERT_EQ(Children().size(), 2u);
    EXPECT_EQ(Children()[0]->Title, "Mandelbrot #2");
}

TEST_F(FrameTest, CountChildrenCountsOpenChildrenMinimisedOnesToo) {
    ASSERT_TRUE(Close(Children().at(0)));
    EXPECT_EQ(CountShown(), "0");

    ASSERT_NE(CreateChild(), nullptr);
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(CreateChild(), nullptr);
    // A minimised child is still open, so it must stay in the count.
    Minimize(second);
    EXPECT_EQ(CountShown(), "3");

    ASSERT_TRUE(Close(second));
    EXPECT_EQ(CountShown(), "2");
    // Start-up used number 1 and the three creations above used 2 to 4. Two closings gave none
    // back, so this one is #5 although only two children are open.
    TMyMDIChild* fifth = CreateChild();
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->Title, "Mandelbrot #5");
}

// The items of the menu bar by popup, and whether they act on a child.
struct MenuItemNeed {
    UINT Id;
    // Position of the popup in the menu bar, counted from zero.
    int Popup;
    bool NeedsAChild;
};

// CM_COUNTCHILDREN needs no child because 0 is a valid answer, while the arranging and closing
// commands in the same popup do need one.
const MenuItemNeed MenuItemNeeds[] = {
    {CM_CALCULATE, 0, true},      {CM_SETTYPE, 0, true},    {CM_SAVEIMAGE, 0, true},
    {CM_OPENIMAGE, 0, false},     {CM_RED, 1, true},        {CM_BLUE, 1, true},
    {CM_REDBLUE, 1, true},        {CM_STRIPES, 1, true},    {CM_CYCLE, 1, true},
    {CM_STOPCYCLE, 1, true},      {CM_ACCURACY1, 2, true},  {CM_ACCURACY2, 2, true},
    {CM_ACCURACY3, 2, true},      {CM_ACCURACY4, 2, true},  {CM_ACCURACY5, 2, true},
    {CM_CALCALLPOINTS, 2, true},  {CM_MDICREATE, 3, false}, {CM_MDICASCADE, 3, true},
    {CM_MDITILE, 3, true},        {CM_MDIARRANGE, 3, true}, {CM_MDICLOSEALL, 3, true},
    {CM_COUNTCHILDREN, 3, false}, {CM_HELPINDEX, 4, false}, {CM_HELPUSING, 4, false},
    {CM_ABOUT, 4, false},
};

// Each popup opened with the pointer, as a user sees it: every item's state, then the popup
// closed again.
void ExpectItemsAsShown(HWND frame, bool childOpen) {
    // The bound must cover every Popup value in the table; rows with a higher one would be skipped
    // without a failure.
    for (int popup = 0; popup < 5; ++popup) {
        TestSeams::ClickMenuTitle(frame, popup);
        // ASSERT leaves only this helper, not the test that called it, so the caller goes on after
        // a failure here.
        ASSERT_EQ(TestSeams::OpenMenuPopup(frame), popup);
        for (const MenuItemNeed& item : MenuItemNeeds) {
            if (item.Popup == popup) {
                // With a child open every item must be enabled. Without one, only rows with
                // NeedsAChild false may be, so the comparison catches an item wrongly enabled as
                // well as one wrongly grey.
                EXPECT_EQ(TestSeams::IsMenuItemEnabled(GetMenu(frame), item.Id),
                          childOpen || !item.NeedsAChild)
                    << "item " << item.Id << (childOpen ? " with" : " without") << " a child";
            }
        }
        // A second click on the same title closes the popup, and -1 means none is open. The next
        // round needs this, as its own click has to open a popup.
        TestSeams::ClickMenuTitle(frame, popup);
        ASSERT_EQ(TestSeams::OpenMenuPopup(frame), -1);
    }
}

// The commands that act on a child are grey while no child is open; creating one, opening one
// and the help stay at hand.
TEST_F(FrameTest, ItemsThatNeedAChildAreGreyWhileNoneIsOpen) {
    const HWND frame = Frame()->HWindow;
    ExpectItemsAsShown(frame, true);
    // The test reaches "no child" in two ways, by closing the last child itself and later through
    // CM_MDICLOSEALL, with the items coming back in between.
    ASSERT_TRUE(Close(Children().at(0)));
    ExpectItemsAsShown(frame, false);
    ASSERT_NE(CreateChild(), nullptr);
    ASSERT_NE(CreateChild(), nullptr);
    ExpectItemsAsShown(frame, true);
    Command(CM_MDICLOSEALL);
    ASSERT_TRUE(Children().empty());
    ExpectItemsAsShown(frame, false);
}

// "C&reate" four times: each new child one step lower and further right than the one before,
// the first at the top left, all of the size a child asks for.
TEST_F(FrameTest, ChildrenMadeOneAfterTheOtherStaggerDownAndRight) {
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(CreateChild(), nullptr);
    }
    const std::vector<TMyMDIChild*> children = Children();
    // One child from start-up and four made here. The ASSERT also makes the accesses to places[0]
    // and places[1] below valid.
    ASSERT_EQ(children.size(), 5u);
    std::vector<RECT> places;
    for (TMyMDIChild* child : children) {
        RECT place;
        GetWindowRect(child->HWindow, &place);
        places.push_back(place);
    }
    EXPECT_EQ(places[0].left, 0);
    EXPECT_EQ(places[0].top, 0);
    // The step is measured on the first pair and then demanded of each later pair, both across and
    // down: child i stands i steps from the first. The lower limit of 10 keeps a step of zero from
    // passing.
    const int step = places[1].left - places[0].left;
    EXPECT_GE(step, 10) << "no stagger";
    for (size_t i = 1; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(places[i].left - places[i - 1].left, step);
        EXPECT_EQ(places[i].top - places[i - 1].top, step);
        EXPECT_EQ(places[i].right - places[i].left, places[0].right - places[0].left);
        EXPECT_EQ(places[i].bottom - places[i].top, places[0].bottom - places[0].top);
    }
}

// With no child the child's commands find no handler on their way up to the frame.
TEST_F(FrameTest, WithNoChildTheViewCommandsDoNothing) {
    ASSERT_TRUE(Close(Children().at(0)));
    // Both snapshots are taken after the child has closed, or its window would count as a
    // difference in the loop.
    const std::vector<UINT> checkedBefore = CheckedAccuracyItems();
    const TestSeams::LiveObjects before = TestSeams::CountLiveObjects();
    // Values away from the defaults, so that a command which resets the settings or writes its own
    // is noticed.
    DefaultParams = {{0.25, -0.5, 1.5}, {250, 2, 5}, {3, 0}};
    const FractalParams settingsBefore = DefaultParams;

    for (UINT command :
         {CM_CALCULATE, CM_SETTYPE, CM_RED, CM_BLUE, CM_REDBLUE, CM_STRIPES, CM_CYCLE, CM_STOPCYCLE,
          CM_ACCURACY1, CM_ACCURACY2, CM_ACCURACY3, CM_ACCURACY4, CM_ACCURACY5, CM_CALCALLPOINTS}) {
        SCOPED_TRACE(command);
        // A command that still found a handler would show in one of the checks below: a child, a
        // message box, a help call, a check mark, an object or a changed setting.
        Command(command);
        EXPECT_TRUE(Children().empty());
        EXPECT_TRUE(MessageBoxes.empty());
        EXPECT_TRUE(HelpCalls.empty());
        // CM_SETTYPE opens a modal dialog when a child handles it, so none may be up here.
        EXPECT_EQ(TestSeams::ActiveModalDialog(), nullptr);
        EXPECT_EQ(CheckedAccuracyItems(), checkedBefore);
        const TestSeams::LiveObjects now = TestSeams::CountLiveObjects();
        EXPECT_EQ(now.Windows, before.Windows);
        EXPECT_EQ(now.Timers, before.Timers);
        EXPECT_EQ(now.Bitmaps, before.Bitmaps);
        EXPECT_EQ(now.Palettes, before.Palettes);
        EXPECT_EQ(DefaultParams.MaxIterations, settingsBefore.MaxIterations);
        EXPECT_EQ(DefaultParams.LeftX, settingsBefore.LeftX);
        EXPECT_EQ(DefaultParams.TopY, settingsBefore.TopY);
        EXPECT_EQ(DefaultParams.YExtent, settingsBefore.YExtent);
        EXPECT_EQ(DefaultParams.Accuracy, settingsBefore.Accuracy);
        EXPECT_EQ(DefaultParams.CalcAllPoints, settingsBefore.CalcAllPoints);
        EXPECT_EQ(DefaultParams.FunctionIndex, settingsBefore.FunctionIndex);
        EXPECT_EQ(DefaultParams.FractalType, settingsBefore.FractalType);
    }

    // The settings must still be in use after all those commands: the new child takes its 250
    // iterations and accuracy 3 from them.
    TMyMDIChild* child = CreateChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->MaxIterations, 250);
    EXPECT_EQ(child->Accuracy, 3);
}

TEST_F(FrameTest, CloseAllClosesEveryChildAndLeavesTheFrame) {
    ASSERT_NE(CreateChild(), nullptr);
    ASSERT_NE(CreateChild(), nullptr);
    // Close All has to reach a minimised child as well.
    Minimize(Children().at(1));
    Command(CM_MDICLOSEALL);
    EXPECT_TRUE(Children().empty());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(IsWindow(Frame()->HWindow));
    EXPECT_EQ(CountShown(), "0");
    // Help is released when the frame closes, not when its children do, so no HELP_QUIT may go out
    // here.
    EXPECT_TRUE(HelpCalls.empty());
}

TEST_F(FrameTest, CloseAllClosesNoneWhenOneChildRefuses) {
    // The refusing child stands between two willing ones. Closing them one by one while asking
    // would lose a willing child from whichever end it began, so three left means that all agree
    // before one is closed.
    ASSERT_NE(CreateRefusingChild(), nullptr);
    ASSERT_NE(CreateChild(), nullptr);
    Command(CM_MDICLOSEALL);
    EXPECT_EQ(Children().size(), 3u);
    EXPECT_EQ(CountShown(), "3");
}

TEST_F(FrameTest, ClosingTheFrameReleasesHelpEvenWhenItWasNeverOpened) {
    ASSERT_NE(CreateChild(), nullptr);
    // Kept because Frame() is null after the close, while the handle is still needed to check the
    // window and the help call.
    HWND frameWindow = Frame()->HWindow;
    EXPECT_TRUE(Close(Frame()));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_FALSE(IsWindow(frameWindow));
    // No help command ran in this test, yet closing the frame sends exactly one HELP_QUIT.
    ASSERT_EQ(HelpCalls.size(), 1u);
    EXPECT_EQ(HelpCalls[0].Window, frameWindow);
    EXPECT_EQ(HelpCalls[0].File, "vorthelp.hlp");
    EXPECT_EQ(HelpCalls[0].Command, HELP_QUIT);
    EXPECT_EQ(HelpCalls[0].Data, 0u);
}

TEST_F(FrameTest, ARefusingChildKeepsTheFrameOpenAndHelpHeld) {
    ASSERT_NE(CreateRefusingChild(), nullptr);
    // One refusal is enough: the willing child stays open too, and help is not released while the
    // frame lives on.
    EXPECT_FALSE(Close(Frame()));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_TRUE(HelpCalls.empty());
}

struct HelpCase {
    const char* Name;
    // The menu command that is sent; HelpCommand below is what the help viewer must then receive.
    UINT Command;
    const char* File;
    UINT HelpCommand;
};

void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.Name;
}

// TestWithParam would bring in a second ::testing::Test base beside the one from FrameTest;
// WithParamInterface adds only the parameter.
class FrameHelpTest : public FrameTest, public ::testing::WithParamInterface<HelpCase> {};

// The frame's own commands work with or without a child.
TEST_P(FrameHelpTest, AsksTheHelpViewer) {
    // The pass with a child has to come first, since the second pass closes the child and nothing
    // makes another.
    for (bool withChild : {true, false}) {
        SCOPED_TRACE(withChild ? "with a child" : "without a child");
        if (!withChild) {
            ASSERT_TRUE(Close(Children().at(0)));
        }
        // Cleared in each pass, so the one call expected below belongs to this command.
        HelpCalls.clear();
        Command(GetParam().Command);
        ASSERT_EQ(HelpCalls.size(), 1u);
        EXPECT_EQ(HelpCalls[0].Window, Frame()->HWindow);
        EXPECT_EQ(HelpCalls[0].File, GetParam().File);
        EXPECT_EQ(HelpCalls[0].Command, GetParam().HelpCommand);
        EXPECT_EQ(HelpCalls[0].Data, 0u);
        EXPECT_TRUE(MessageBoxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    HelpCommands, FrameHelpTest,
    ::testing::Values(HelpCase{"Index", CM_HELPINDEX, "vorthelp.hlp", HELP_INDEX},
                      HelpCase{"Using", CM_HELPUSING, "VortHelp", HELP_HELPONHELP}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FrameTest, AboutShowsThreeLinesNamingTheProgram) {
    for (bool withChild : {true, false}) {
        SCOPED_TRACE(withChild ? "with a child" : "without a child");
        if (!withChild) {
            ASSERT_TRUE(Close(Children().at(0)));
        }
        MessageBoxes.clear();
        Command(CM_ABOUT);
        ASSERT_EQ(MessageBoxes.size(), 1u);
        const MessageBoxCall& box = MessageBoxes[0];
        EXPECT_EQ(box.Owner, Frame()->HWindow);
        EXPECT_EQ(box.Caption, "About");
        EXPECT_EQ(box.Type, MB_ICONINFORMATION);
        // rfind from position 0 can match only at the very start, which makes this a test for the
        // first line.
        EXPECT_EQ(box.Text.rfind("Vortilux\n", 0), 0u) << box.Text;
        // Three lines mean two breaks and no third. For "Vortilux\nA\nB" the breaks are at 8 and
        // 10 and the size is 12: 10 > 9 shows text on the second line, and 12 > 11 shows text on
        // the third.
        const auto firstBreak = box.Text.find('\n');
        const auto secondBreak = box.Text.find('\n', firstBreak + 1);
        ASSERT_NE(secondBreak, std::string::npos) << box.Text;
        EXPECT_EQ(box.Text.find('\n', secondBreak + 1), std::string::npos) << box.Text;
        EXPECT_GT(secondBreak, firstBreak + 1) << "the author line is empty";
        EXPECT_GT(box.Text.size(), secondBreak + 1) << "the release line is empty";
    }
}

TEST_F(FrameTest, FrameAndChildrenCarryTheProgramIcon) {
    WNDCLASS frameClass{};
    Frame()->GetWindowClass(frameClass);
    WNDCLASS childClass{};
    Children().at(0)->GetWindowClass(childClass);
    HICON icon = LoadIcon(frameClass.hInstance, "SNAPSHOT");
    // Without this check a missing icon would compare equal to a class that has none, as both are
    // null.
    ASSERT_NE(icon, nullptr);
    // LoadIcon gives the same shared handle for the same instance and name, so comparing handles
    // is enough.
    EXPECT_EQ(frameClass.hIcon, icon);
    EXPECT_EQ(childClass.hIcon, icon);
    // With both flags a change of width or height redraws the whole window. The mask leaves the
    // other style bits open.
    EXPECT_EQ(childClass.style & (CS_HREDRAW | CS_VREDRAW), CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(childClass.hCursor, LoadCursor(0, IDC_ARROW));
}

} // namespace
