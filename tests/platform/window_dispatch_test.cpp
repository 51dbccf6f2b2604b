// How messages reach handlers: the three ranges of a response table, the default processing,
// and the road of a menu command from the focus window up to the frame.

#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/window_test_support.h"

#include <QApplication>
#include <QWidget>
#include <string>

namespace {

// Each test sends messages or menu commands to live windows and compares what was heard, in order,
// with an exact list. A Respond override tries its own response table first and hands what it
// can't match to its base class; a message that no table takes ends in DefWndProc. The range tests
// read the Heard list of their own window, while the routing tests build a frame with children and
// read the log shared through the fixture. Either record is cleared after the windows are set up,
// so that only the messages under test count.
constexpr UINT SharedId = 7; // bound in all three ranges, to three handlers

// A window whose table binds the same id in every range, and a derived class that adds to it.
class TRangesWindow : public TWindow {
public:
    explicit TRangesWindow(TWindowsObject* parent) : TWindow(parent, "ranges") {}

    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;
    // Notes the message before passing it on, so an unwanted fall into default processing shows up
    // as an extra entry in Heard.
    void DefWndProc(TMessage& msg) override {
        Heard.push_back("default " + std::to_string(msg.Message));
        TWindow::DefWndProc(msg);
    }

    void WMSeven(TMessage&) { Heard.push_back("message"); }
    // The high word of LParam carries the notification code: CBN_SELCHANGE is 1, so the entry
    // reads "notification 1".
    void Notified(TMessage& msg) {
        Heard.push_back("notification " + std::to_string(HIWORD(msg.LParam)));
    }
    void CMSeven(TMessage&) { Heard.push_back("command"); }

    std::vector<std::string> Heard;
};

constexpr TResponseEntry<TRangesWindow> RangesTable[] = {
    OnMessage(SharedId, &TRangesWindow::WMSeven),
    OnNotification(SharedId, &TRangesWindow::Notified),
    OnCommand(SharedId, &TRangesWindow::CMSeven),
};

bool TRangesWindow::Respond(TResponseRange range, UINT id, TMessage& msg) {
    // The || stops at the first table that answers, so the base class is asked only when this
    // table has no match for both range and id.
    return RespondFrom(this, RangesTable, range, id, msg) || TWindow::Respond(range, id, msg);
}

class TDerivedWindow : public TRangesWindow {
public:
    using TRangesWindow::TRangesWindow;
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;
    void CMSevenAgain(TMessage&) { Heard.push_back("derived command"); }
    void WMEight(TMessage&) { Heard.push_back("derived message"); }
};

// Id 7 is bound again for commands only. As a window message it has no entry here and must fall
// through to the base table; message 8 is new.
constexpr TResponseEntry<TDerivedWindow> DerivedTable[] = {
    OnCommand(SharedId, &TDerivedWindow::CMSevenAgain),
    OnMessage(SharedId + 1, &TDerivedWindow::WMEight),
};

bool TDerivedWindow::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, DerivedTable, range, id, msg) ||
           TRangesWindow::Respond(range, id, msg);
}

class DispatchTest : public WindowTest {};

TEST_F(DispatchTest, EachRangeReachesOnlyItsOwnHandler) {
    auto* window = new TRangesWindow(nullptr);
    ASSERT_NE(TestApplication().MakeWindow(window), nullptr);
    // Copied while the window lives, so that IsWindow can be asked after Destroy without touching
    // the object.
    const HWND handle = window->HWindow;
    window->Heard.clear();

    SendToWindow(handle, SharedId, 0, 0);
    SendNotification(handle, SharedId, CBN_SELCHANGE);
    // Message 107 is in no table, so it alone reaches the default. Messages that had a handler
    // must leave no "default" entry.
    SendToWindow(handle, SharedId + 100, 0, 0);
    EXPECT_EQ(window->Heard,
              (std::vector<std::string>{"message", "notification 1",
                                        "default " + std::to_string(SharedId + 100)}));
    window->Destroy();
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(DispatchTest, ADerivedTableComesFirstAndFallsBackToItsBase) {
    auto* window = new TDerivedWindow(nullptr);
    ASSERT_NE(TestApplication().MakeWindow(window), nullptr);
    const HWND handle = window->HWindow;
    window->Heard.clear();

    // Goes straight to Respond, which shows its result as well: true, with "derived command" heard
    // once and the base handler for the same id not run.
    TMessage command{handle, WM_COMMAND, SharedId, 0, 0};
    EXPECT_TRUE(window->Respond(TResponseRange::Command, SharedId, command));
    SendToWindow(handle, SharedId, 0, 0);
    SendToWindow(handle, SharedId + 1, 0, 0);
    EXPECT_EQ(window->Heard,
              (std::vector<std::string>{"derived command", "message", "derived message"}));
    window->Destroy();
}

// Commands chosen from the menu, with the child that has the focus as the place they start.
struct RoutingCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* Name;
    int Children; // probe children open
    UINT Command;
    const char* Handler; // the window that hears it, or "" when none does
};

class RoutingTest : public WindowTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(RoutingTest, AMenuCommandGoesToTheFocusWindowThenUpToTheFrame) {
    const RoutingCase& c = GetParam();
    TProbeFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    // The child added last is the active one, so with two children a child command is expected at
    // "child 2".
    for (int i = 0; i < c.Children; ++i) {
        ASSERT_NE(AddChild(), nullptr);
    }
    Log().clear();
    TestSeams::RouteMenuCommand(frame, c.Command);
    Pump();
    const std::vector<Heard> heard = LogOf(WM_COMMAND);
    if (std::string(c.Handler).empty()) {
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(heard.empty())
            << "a command with no handler on its road reached " << heard.front().Window;
        return;
    }
    // Exactly one entry also proves that the command stopped at the window that handled it and did
    // not climb on to the frame.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].Window, c.Handler);
    EXPECT_EQ(heard[0].WParam, c.Command);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RoutingTest,
    ::testing::Values(RoutingCase{"ChildCommandToTheActiveChild", 2, ChildCommand, "child 2"},
                      RoutingCase{"FrameCommandPassesTheChild", 2, FrameCommand, "Probe"},
                      RoutingCase{"ChildCommandWithNoChild", 0, ChildCommand, ""},
                      RoutingCase{"FrameCommandWithNoChild", 0, FrameCommand, "Probe"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DispatchTest, TheCommandFollowsTheActiveChild) {
    TProbeFrame* frame = MakeFrame();
    TProbeChild* first = AddChild();
    TProbeChild* second = AddChild();
    ASSERT_NE(second, nullptr);
    SetActiveWindow(first->HWindow);
    // Lets the activation take effect before the command looks for its starting window.
    Pump();
    Log().clear();
    TestSeams::RouteMenuCommand(frame, ChildCommand);
    // The log is not cleared between the two commands, so both entries stay in it in the order
    // they were routed.
    SetActiveWindow(second->HWindow);
    Pump();
    TestSeams::RouteMenuCommand(frame, ChildCommand);
    const std::vector<Heard> heard = LogOf(WM_COMMAND);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].Window, "child 1");
    EXPECT_EQ(heard[1].Window, "child 2");
}

TEST_F(DispatchTest, TheFocusWindowNotTheActiveChildHearsTheCommandFirst) {
    TProbeFrame* frame = MakeFrame();
    TProbeChild* first = AddChild();
    ASSERT_NE(AddChild(), nullptr); // the active one
    // A modeless dialog of the first child, with the keyboard focus: the command goes from the
    // dialog to its parent, the first child.
    auto* dialog = new TDialog(first, "PROBE_DIALOG");
    ASSERT_NE(TestApplication().MakeWindow(dialog), nullptr);
    QWidget* edit = LookupWindow(GetDlgItem(dialog->HWindow, 101))->Outer;
    // A widget gets the keyboard focus only when its top-level window is active, so the window is
    // activated first.
    edit->window()->activateWindow();
    edit->setFocus();
    Pump();
    // Without the focus in the dialog the command would start from another window, and the result
    // would say nothing about this route.
    if (QApplication::focusWidget() != edit) {
        GTEST_SKIP() << "this platform gives the dialog no keyboard focus";
    }
    Log().clear();
    TestSeams::RouteMenuCommand(frame, ChildCommand);
    const std::vector<Heard> heard = LogOf(WM_COMMAND);
    ASSERT_EQ(heard.size(), 1u);
    // Child 2 is active and handles the same command, so "child 1" can only come from the climb
    // out of the dialog.
    EXPECT_EQ(heard[0].Window, "child 1");
}

// A dialog that takes WM_COMMAND itself hears its controls' notifications there, and so is
// not ended by Cancel, Escape or its close box.
class TCommandTakingDialog : public TDialog {
public:
    explicit TCommandTakingDialog(TWindowsObject* parent) : TDialog(parent, "PROBE_DIALOG") {}
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override {
        // Answering true here keeps WM_COMMAND from TDialog, whose own handling of IDCANCEL would
        // end the dialog.
        if (range == TResponseRange::Message && id == WM_COMMAND) {
            Commands.push_back(LOWORD(msg.WParam));
            return true;
        }
        return TDialog::Respond(range, id, msg);
    }
    std::vector<WORD> Commands;
};

TEST_F(DispatchTest, AWindowMessageHandlerForWMCommandTakesTheNotifications) {
    TProbeFrame* frame = MakeFrame();
    TProbeChild* child = AddChild();
    ASSERT_NE(frame, nullptr);
    auto* dialog = new TCommandTakingDialog(child);
    ASSERT_NE(TestApplication().MakeWindow(dialog), nullptr);
    // Turns null if the dialog is deleted, where the plain pointer would dangle.
    TObjectRef<TCommandTakingDialog> ref(dialog);
    const HWND handle = dialog->HWindow;
    TestSeams::ClickControl(handle, IDCANCEL);
    TestSeams::CloseWindow(handle);
    Pump();
    ASSERT_TRUE(IsWindow(handle));
    // The button and the close box both arrive as IDCANCEL, hence two equal entries.
    EXPECT_EQ(ref->Commands, (std::vector<WORD>{IDCANCEL, IDCANCEL}));
    ref->Destroy();
    EXPECT_FALSE(ref);
}

TEST_F(DispatchTest, AnObjectDeletedWithItsWindowReadsAsNull) {
    TProbeFrame* frame = MakeFrame();
    TProbeChild* child = AddChild();
    ASSERT_NE(child, nullptr);
    TObjectRef<TProbeChild> ref(child);
    const HWND handle = child->HWindow;
    child->Destroy();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(IsWindow(handle));
    // The count is static, so it can be read after the child is gone; 1 means a single deletion.
    EXPECT_EQ(TProbeChild::Deleted, 1);
    EXPECT_TRUE(frame->Children().empty());
}

} // namespace
