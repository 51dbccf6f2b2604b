// The MDI frame: activation messages, the standard commands, closing children and the frame,
// the MDI keys and the list of children in the child-menu popup.

#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/menus.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/window_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

class MdiTest : public WindowTest {
protected:
    std::vector<std::pair<std::string, bool>> Activations() const {
        std::vector<std::pair<std::string, bool>> found;
        for (const Heard& heard : LogOf(WM_MDIACTIVATE)) {
            found.emplace_back(heard.Window, heard.WParam != 0);
        }
        return found;
    }
    void PressKey(HWND window, int key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = LookupWindow(window)->Presenter;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(target, &release);
        if (modifiers & Qt::ControlModifier) {
            // Qt's area switches with Ctrl+Tab when Ctrl comes up, as a user lets go of it.
            QKeyEvent control(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &control);
        }
        Pump();
    }
};

TEST_F(MdiTest, ANewChildIsCreatedThenActivatedAndTheOneLosingActivationHearsFirst) {
    ASSERT_NE(MakeFrame(), nullptr);
    TProbeChild* first = AddChild();
    ASSERT_NE(first, nullptr);
    const std::vector<Heard> firstMessages = Log();
    ASSERT_FALSE(firstMessages.empty());
    EXPECT_EQ(firstMessages.front().Message, WM_CREATE);
    EXPECT_EQ(Activations(), (std::vector<std::pair<std::string, bool>>{{"child 1", true}}));

    Log().clear();
    TProbeChild* second = AddChild();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Activations(),
              (std::vector<std::pair<std::string, bool>>{{"child 1", false}, {"child 2", true}}));
    Log().clear();
    SetActiveWindow(first->HWindow);
    Pump();
    EXPECT_EQ(Activations(),
              (std::vector<std::pair<std::string, bool>>{{"child 2", false}, {"child 1", true}}));
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), first->HWindow);
}

TEST_F(MdiTest, AModalDialogOrMessageBoxLeavesTheChildActive) {
    ASSERT_NE(MakeFrame(), nullptr);
    TProbeChild* child = AddChild();
    ASSERT_NE(child, nullptr);
    QWidget* frameWindow = LookupWindow(Frame->HWindow)->Outer;
    frameWindow->activateWindow();
    Pump();
    Log().clear();
    bool ran = false;
    TestSeams::OnNextModalDialog([&](HWND dialog) {
        Pump();
        ran = true;
        EXPECT_NE(QApplication::activeWindow(), frameWindow) << "the dialog is not in front";
        EXPECT_TRUE(Activations().empty()) << "the dialog deactivated the child";
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    EXPECT_EQ(TestApplication().ExecDialog(new TDialog(child, "PROBE_DIALOG")), IDCANCEL);
    Pump();
    EXPECT_TRUE(ran);

    // A real message box, and the help window.
    TestSeams::SetMessageBoxHandler({});
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            Pump();
            box->close();
        }
    });
    MessageBox(child->HWindow, "text", "caption", MB_OK);
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_INDEX, 0);
    Pump();
    WinHelp(Frame->HWindow, "vorthelp.hlp", HELP_QUIT, 0);
    Pump();
    EXPECT_TRUE(Activations().empty());
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), child->HWindow);
}

TEST_F(MdiTest, CloseAllWithOneRefusingChildClosesNone) {
    TProbeFrame* frame = MakeFrame();
    std::vector<TObjectRef<TProbeChild>> children;
    for (int i = 0; i < 3; ++i) {
        children.emplace_back(AddChild());
    }
    children[1]->AllowClose = false;
    TestSeams::RouteMenuCommand(frame, CM_MDICLOSEALL);
    Pump();
    for (const auto& child : children) {
        ASSERT_TRUE(child);
        EXPECT_TRUE(IsWindow(child->HWindow));
    }
    EXPECT_EQ(frame->Children().size(), 3u);
    EXPECT_EQ(TProbeChild::Deleted, 0);

    children[1]->AllowClose = true;
    TestSeams::RouteMenuCommand(frame, CM_MDICLOSEALL);
    Pump();
    for (const auto& child : children) {
        EXPECT_FALSE(child);
    }
    EXPECT_EQ(TProbeChild::Deleted, 3);
    EXPECT_TRUE(frame->Children().empty());
    EXPECT_TRUE(IsWindow(frame->HWindow)) << "the frame stays open";
    EXPECT_NE(frame->ClientWnd, nullptr);
}

TEST_F(MdiTest, CreateCallsTheVirtualCreateChild) {
    TProbeFrame* frame = MakeFrame();
    TestSeams::RouteMenuCommand(frame, CM_MDICREATE);
    TestSeams::RouteMenuCommand(frame, CM_MDICREATE);
    Pump();
    EXPECT_EQ(frame->ChildrenMade, 2);
    ASSERT_EQ(frame->Children().size(), 2u);
    EXPECT_NE(dynamic_cast<TProbeChild*>(frame->Children()[1]), nullptr);
}

TEST_F(MdiTest, TheClientIsNoChildOfTheFrame) {
    TProbeFrame* frame = MakeFrame();
    ASSERT_NE(frame->ClientWnd, nullptr);
    EXPECT_TRUE(IsWindow(frame->ClientWnd->HWindow));
    EXPECT_TRUE(frame->Children().empty());
    AddChild();
    int counted = 0;
    frame->ForEach([](TWindowsObject*, void* count) { ++*static_cast<int*>(count); }, &counted);
    EXPECT_EQ(counted, 1);
}

TEST_F(MdiTest, TileAndCascadeArrangeTheChildren) {
    TProbeFrame* frame = MakeFrame();
    TProbeChild* first = AddChild();
    TProbeChild* second = AddChild();
    QWidget* a = LookupWindow(first->HWindow)->Outer;
    QWidget* b = LookupWindow(second->HWindow)->Outer;
    TestSeams::RouteMenuCommand(frame, CM_MDITILE);
    Pump();
    EXPECT_FALSE(a->geometry().intersects(b->geometry())) << "tiled children do not overlap";
    TestSeams::RouteMenuCommand(frame, CM_MDICASCADE);
    Pump();
    EXPECT_NE(a->pos(), b->pos());
    EXPECT_TRUE(a->geometry().intersects(b->geometry())) << "cascaded children overlap";
}

TEST_F(MdiTest, ArrangeIconsLinesUpMinimisedChildrenAlongTheBottom) {
    TProbeFrame* frame = MakeFrame();
    TProbeChild* first = AddChild();
    TProbeChild* second = AddChild();
    auto* a = static_cast<QMdiSubWindow*>(LookupWindow(first->HWindow)->Outer.data());
    auto* b = static_cast<QMdiSubWindow*>(LookupWindow(second->HWindow)->Outer.data());
    a->showMinimized();
    b->showMinimized();
    a->move(40, 10);
    b->move(40, 10);
    Pump();
    TestSeams::RouteMenuCommand(frame, CM_MDIARRANGE);
    Pump();
    const QWidget* viewport = a->mdiArea()->viewport();
    EXPECT_EQ(a->geometry().bottom(), viewport->rect().bottom());
    EXPECT_EQ(b->geometry().bottom(), viewport->rect().bottom());
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(b->x(), a->width());
}

// A close asked by the user goes through CanClose.
struct CloseCase {
    const char* Name;
    bool Allow;
    bool ByKey; // Ctrl+F4 instead of the close box
};

class ChildCloseTest : public MdiTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ChildCloseTest, TheChildIsAskedFirst) {
    const CloseCase& c = GetParam();
    ASSERT_NE(MakeFrame(), nullptr);
    TProbeChild* other = AddChild();
    TProbeChild* child = AddChild();
    ASSERT_NE(child, nullptr);
    TObjectRef<TProbeChild> ref(child);
    child->AllowClose = c.Allow;
    if (c.ByKey) {
        PressKey(child->HWindow, Qt::Key_F4, Qt::ControlModifier);
    } else {
        TestSeams::CloseWindow(child->HWindow);
        Pump();
    }
    EXPECT_EQ(static_cast<bool>(ref), !c.Allow);
    EXPECT_TRUE(IsWindow(other->HWindow));
    if (c.Allow) {
        EXPECT_EQ(ActiveMdiChild(Frame->HWindow), other->HWindow) << "the next child takes over";
        EXPECT_EQ(Frame->Children().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Closes, ChildCloseTest,
                         ::testing::Values(CloseCase{"CloseBoxAgreed", true, false},
                                           CloseCase{"CloseBoxRefused", false, false},
                                           CloseCase{"ControlF4Agreed", true, true},
                                           CloseCase{"ControlF4Refused", false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MdiTest, ControlF6AndControlTabGoToTheNextChild) {
    ASSERT_NE(MakeFrame(), nullptr);
    TProbeChild* first = AddChild();
    TProbeChild* second = AddChild();
    ASSERT_EQ(ActiveMdiChild(Frame->HWindow), second->HWindow);
    PressKey(second->HWindow, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), first->HWindow);
    PressKey(first->HWindow, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), second->HWindow);
    EXPECT_TRUE(LogOf(WM_KEYDOWN).empty()) << "the MDI keys are no key messages of the child";
}

TEST_F(MdiTest, TheChildMenuPopupListsTheChildrenAndChoosingOneActivatesIt) {
    ASSERT_NE(MakeFrame(), nullptr);
    TProbeChild* first = AddChild();
    TProbeChild* second = AddChild();
    SetWindowText(second->HWindow, "Mag: 0.4");
    Pump();
    QMenu* window = GetMenu(Frame->HWindow)->Popups[1];
    QList<QAction*> actions = window->actions();
    ASSERT_EQ(actions.size(), 5 + 1 + 2); // its items, a separator, the two children
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_EQ(actions[6]->text(), "&1 child 1");
    EXPECT_EQ(actions[7]->text(), "&2 Mag: 0.4");
    EXPECT_TRUE(actions[7]->isChecked()) << "the active child is marked";
    EXPECT_FALSE(actions[6]->isChecked());

    actions[6]->trigger();
    Pump();
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), first->HWindow);

    first->Destroy();
    second->Destroy();
    Pump();
    EXPECT_EQ(window->actions().size(), 5) << "no children, no list";
}

TEST_F(MdiTest, TheFrameClosesOnlyWhenItsCanCloseAgrees) {
    TProbeFrame* frame = MakeFrame();
    TObjectRef<TProbeChild> child(AddChild());
    const HWND handle = frame->HWindow;
    frame->AllowClose = false;
    TestSeams::CloseWindow(handle);
    Pump();
    ASSERT_TRUE(IsWindow(handle));
    ASSERT_TRUE(child);

    child->AllowClose = false;
    frame->AllowClose = true;
    TestSeams::CloseWindow(handle);
    Pump();
    ASSERT_TRUE(IsWindow(handle)) << "a refusing child keeps the frame open";

    child->AllowClose = true;
    TestSeams::CloseWindow(handle);
    Pump();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(Frame);
    EXPECT_FALSE(child);
}

TEST_F(MdiTest, AFrameWhoseWindowCannotBeMadeIsReportedAndDeleted) {
    auto* frame = new TProbeFrame("NO_SUCH_MENU");
    TObjectRef<TProbeFrame> ref(frame);
    EXPECT_EQ(TestApplication().MakeWindow(frame), nullptr);
    EXPECT_FALSE(ref);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    EXPECT_NE(MessageBoxes[0].Text.find("NO_SUCH_MENU"), std::string::npos);
    EXPECT_EQ(MessageBoxes[0].Type, MB_OK | MB_ICONHAND);
}

} // namespace
