// The MDI frame: activation messages, the standard commands, closing children and the frame,
// the MDI keys and the list of children in the child-menu popup.

#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_child.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/menus.h"
#include "platform/windows/window_registry.h"
#include "tests/platform/window_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

namespace {

class MdiTest : public WindowTest {
protected:
    // Reduces the log to pairs of window title and whether it gained activation, in the order
    // heard. A WM_MDIACTIVATE with a WParam of zero is the loss, so {"child 1", false} means that
    // child 1 was deactivated.
    std::vector<std::pair<std::string, bool>> Activations() const {
        std::vector<std::pair<std::string, bool>> found;
        for (const Heard& heard : LogOf(WM_MDIACTIVATE)) {
            found.emplace_back(heard.Window, heard.WParam != 0);
        }
        return found;
    }
    // Sends press and release straight to the child's presenter widget, so the result does not
    // depend on which window the desktop has in front.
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
        // Closing and activation may finish in later events, so they are handled before the caller
        // checks anything.
        Pump();
    }
};

TEST_F(MdiTest, ANewChildIsCreatedThenActivatedAndTheOneLosingActivationHearsFirst) {
    ASSERT_NE(MakeFrame(), nullptr);
    TProbeChild* first = AddChild();
    ASSERT_NE(first, nullptr);
    // A copy, because the log is cleared below.
    const std::vector<Heard> firstMessages = Log();
    ASSERT_FALSE(firstMessages.empty());
    EXPECT_EQ(firstMessages.front().Message, WM_CREATE);
    EXPECT_EQ(Activations(), (std::vector<std::pair<std::string, bool>>{{"child 1", true}}));

    Log().clear();
    TProbeChild* second = AddChild();
    ASSERT_NE(second, nullptr);
    // The order of the pairs is part of the check: the loss comes before the gain.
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
    // The frame has to be the active window first, otherwise the dialog would take nothing away
    // from it. The log is cleared after this, so messages caused by the activation do not count.
    frameWindow->activateWindow();
    Pump();
    Log().clear();
    bool ran = false;
    // Has to be set before ExecDialog, which does not return until the dialog has ended. The code
    // runs while the dialog is open.
    TestSeams::OnNextModalDialog([&](HWND dialog) {
        // Lets a late deactivation arrive, so that an empty log means something.
        Pump();
        ran = true;
        EXPECT_NE(QApplication::activeWindow(), frameWindow) << "the dialog is not in front";
        EXPECT_TRUE(Activations().empty()) << "the dialog deactivated the child";
        // Ends the dialog, and makes ExecDialog return the IDCANCEL expected below.
        TestSeams::ClickControl(dialog, IDCANCEL);
    });
    EXPECT_EQ(TestApplication().ExecDialog(new TDialog(child, "PROBE_DIALOG")), IDCANCEL);
    Pump();
    // Without this the test would pass even if the dialog had never opened and its checks had
    // never run.
    EXPECT_TRUE(ran);

    // A real message box, and the help window.
    TestSeams::SetMessageBoxHandler({});
    // Queued before the call that blocks: it fires inside the message box's event loop and closes
    // the box, so that MessageBox can return.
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
    // Covers the message box and the help window together, since the log was last cleared before
    // the dialog.
    EXPECT_TRUE(Activations().empty());
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), child->HWindow);
}

TEST_F(MdiTest, CloseAllWithOneRefusingChildClosesNone) {
    TProbeFrame* frame = MakeFrame();
    // A TObjectRef turns false when its object is deleted, so the children can still be asked
    // about after they are closed. A plain pointer could not.
    std::vector<TObjectRef<TProbeChild>> children;
    for (int i = 0; i < 3; ++i) {
        children.emplace_back(AddChild());
    }
    // The middle child refuses, so the test notices a child closed before the refusal as well as
    // one closed after it.
    children[1]->AllowClose = false;
    TestSeams::RouteMenuCommand(frame, CM_MDICLOSEALL);
    Pump();
    for (const auto& child : children) {
        ASSERT_TRUE(child);
        EXPECT_TRUE(IsWindow(child->HWindow));
    }
    EXPECT_EQ(frame->Children().size(), 3u);
    // Counts deleted probe children, which also catches an object deleted while its window
    // remains.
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
    // Two commands in a row, without handling events in between, must still make two children.
    TestSeams::RouteMenuCommand(frame, CM_MDICREATE);
    TestSeams::RouteMenuCommand(frame, CM_MDICREATE);
    Pump();
    EXPECT_EQ(frame->ChildrenMade, 2);
    ASSERT_EQ(frame->Children().size(), 2u);
    // Index 1 is the second child made. The cast shows that it came from the probe frame's own
    // CreateChild.
    EXPECT_NE(dynamic_cast<TProbeChild*>(frame->Children()[1]), nullptr);
}

TEST_F(MdiTest, TheClientIsNoChildOfTheFrame) {
    TProbeFrame* frame = MakeFrame();
    ASSERT_NE(frame->ClientWnd, nullptr);
    EXPECT_TRUE(IsWindow(frame->ClientWnd->HWindow));
    EXPECT_TRUE(frame->Children().empty());
    AddChild();
    int counted = 0;
    // The callback captures nothing, so the counter travels through the void pointer that ForEach
    // hands on.
    frame->ForEach([](TWindowsObject*, void* count) { ++*static_cast<int*>(count); }, &counted);
    EXPECT_EQ(counted, 1);
}

TEST_F(MdiTest, TileAndCascadeArrangeTheChildren) {
    TProbeFrame* frame = MakeFrame();
    TProbeChild* first = AddChild();
    TProbeChild* second = AddChild();
    // Outer is the widget with the frame and title bar, so its geometry is the space the child
    // takes up in the area.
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

// The cast is unchecked: pass only an MDI child whose window exists, since its Outer widget is the
// area's QMdiSubWindow.
QMdiSubWindow* SubWindowOf(const TWindow* child) {
    return static_cast<QMdiSubWindow*>(LookupWindow(child->HWindow)->Outer.data());
}

// Children left to the area's default placement come one title bar lower and further right than
// the newest one open, and start again at the top left when the next would not fit or none is
// open; each keeps the size it asked for.
TEST_F(MdiTest, NewChildrenStaggerFromTheTopLeftAndWrapWhenTheNextWouldNotFit) {
    TProbeFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    QMdiArea* area = FrameWindowOf(frame->HWindow)->Area;
    // A small frame, so that a few children are enough to reach the edge.
    FrameWindowOf(frame->HWindow)->resize(420, 380);
    Pump();
    const QSize room = area->viewport()->size();
    // Leaves 110 pixels free across and 120 down. The fifth child is followed by a wrap at the
    // latest once the title bar is more than 22 pixels high, as 5 * 23 is 115.
    const QSize asked(room.width() - 110, room.height() - 120);

    std::vector<QMdiSubWindow*> subs;
    for (int i = 0; i < 5; ++i) {
        // Only the size is set, so the position is left to the default placement.
        auto* child = new TProbeChild(frame, ("child " + std::to_string(i)).c_str());
        child->Attr.W = asked.width();
        child->Attr.H = asked.height();
        ASSERT_NE(TestApplication().MakeWindow(child), nullptr);
        Pump();
        subs.push_back(SubWindowOf(child));
    }
    // The title bar's height: where the frame puts its client area.
    const int step = LookupWindow(static_cast<ChildFrame*>(subs[0])->Window)->Client->y();
    // A step near zero would put the expected places on one spot, and the stagger would not be
    // tested.
    ASSERT_GT(step, 10);
    // Follows the placement rule alongside the real children: where the next one should come.
    QPoint expected(0, 0);
    int wraps = 0;
    for (QMdiSubWindow* sub : subs) {
        const std::string title = sub->windowTitle().toStdString();
        EXPECT_EQ(sub->x(), expected.x()) << title;
        EXPECT_EQ(sub->y(), expected.y()) << title;
        EXPECT_EQ(sub->width(), asked.width()) << title;
        EXPECT_EQ(sub->height(), asked.height()) << title;
        expected += QPoint(step, step);
        // An edge that just meets the area's edge still fits. In a room 400 wide with children of
        // 290 and a step of 30, the places are 0, 30, 60 and 90; the next at 120 would end at 410,
        // so it goes back to 0.
        if (expected.x() + asked.width() > room.width() ||
            expected.y() + asked.height() > room.height()) {
            expected = QPoint(0, 0);
            ++wraps;
        }
    }
    EXPECT_GE(wraps, 1) << "the area is too large to show the wrap";

    // With none left open the next one starts at the top left again.
    TestSeams::RouteMenuCommand(frame, CM_MDICLOSEALL);
    Pump();
    auto* next = new TProbeChild(frame, "next");
    ASSERT_NE(TestApplication().MakeWindow(next), nullptr);
    Pump();
    EXPECT_EQ(SubWindowOf(next)->x(), 0);
    EXPECT_EQ(SubWindowOf(next)->y(), 0);
}

// No two icons overlap, every one lies inside the area, and none is behind a normal child.
void ExpectIconsApart(const QMdiArea* area) {
    std::vector<QRect> icons;
    // Back to front.
    for (const QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
        // The list runs from back to front, so a normal child met after an icon lies in front of
        // it.
        if (!sub->isMinimized()) {
            EXPECT_TRUE(icons.empty()) << "a normal child in front of an icon";
            continue;
        }
        EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry())) << "outside the area";
        // Each icon is compared with the ones before it, which covers every pair once. Icons that
        // merely touch do not intersect.
        for (const QRect& other : icons) {
            EXPECT_FALSE(other.intersects(sub->geometry())) << "two icons on one spot";
        }
        icons.push_back(sub->geometry());
    }
}

TEST_F(MdiTest, ChildrenMinimisedOneByOneTakeTheNextFreePlaceInTheRowOfIcons) {
    TProbeFrame* frame = MakeFrame();
    std::vector<QMdiSubWindow*> subs;
    std::vector<TProbeChild*> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(AddChild());
        subs.push_back(SubWindowOf(children.back()));
    }
    TestSeams::RouteMenuCommand(frame, CM_MDITILE);
    Pump();
    const QMdiArea* area = subs[0]->mdiArea();
    // Read before the icons are made, for a frame size that stays the same until the resize
    // further down.
    const int bottom = area->viewport()->rect().bottom();

    // Minimised in turn, tiled children go left to right along the bottom, and an icon once
    // placed stays where it is.
    for (int i : {1, 0, 3}) {
        TestSeams::MinimizeWindow(children[static_cast<std::size_t>(i)]->HWindow);
        Pump();
        ExpectIconsApart(area);
    }
    EXPECT_EQ(subs[1]->geometry().bottom(), bottom);
    EXPECT_EQ(subs[1]->x(), 0);
    EXPECT_EQ(subs[0]->x(), subs[1]->width());
    EXPECT_EQ(subs[3]->x(), 2 * subs[1]->width());

    // The first place, freed, goes to the next child minimised.
    ActivateMdiChild(children[1]->HWindow);
    Pump();
    // The row still has icons in its second and third places. Child 2 must fill the gap at 0 and
    // not go on at three widths.
    TestSeams::MinimizeWindow(children[2]->HWindow);
    Pump();
    ExpectIconsApart(area);
    EXPECT_EQ(subs[2]->x(), 0);
    EXPECT_EQ(subs[2]->geometry().bottom(), bottom);

    // A larger frame keeps the icons in their places along the new bottom.
    TestSeams::ResizeWindowBy(frame->HWindow, 40, 30);
    Pump();
    ExpectIconsApart(area);
    EXPECT_EQ(subs[2]->x(), 0);
    EXPECT_EQ(subs[0]->x(), subs[2]->width());
    EXPECT_EQ(subs[2]->geometry().bottom(), area->viewport()->rect().bottom());

    // Closing a minimised child leaves the other icons where they are.
    const QPoint second = subs[0]->pos();
    const QPoint third = subs[3]->pos();
    TestSeams::CloseWindow(children[2]->HWindow);
    Pump();
    EXPECT_EQ(subs[0]->pos(), second);
    EXPECT_EQ(subs[3]->pos(), third);
}

// More icons than a row holds go on in a row above, each inside the area, none on another.
TEST_F(MdiTest, IconsBeyondARowWrapToTheNextRow) {
    TProbeFrame* frame = MakeFrame();
    std::vector<TProbeChild*> children;
    for (int i = 0; i < 7; ++i) {
        children.push_back(AddChild());
    }
    // One child is minimised first to learn how wide an icon is, as the new frame width is worked
    // out from that.
    TestSeams::MinimizeWindow(children[0]->HWindow);
    Pump();
    QMdiSubWindow* first = SubWindowOf(children[0]);
    const QMdiArea* area = first->mdiArea();
    // Room for three icons and a half.
    TestSeams::ResizeWindowBy(frame->HWindow, first->width() * 7 / 2 - area->viewport()->width(),
                              0);
    Pump();
    // Whole-number division, so three and a half icons count as 3. If the frame could not take the
    // width, the row count below would be wrong.
    ASSERT_EQ(area->viewport()->width() / first->width(), 3);
    // Starts at 1, since child 0 is an icon already.
    for (std::size_t i = 1; i < children.size(); ++i) {
        TestSeams::MinimizeWindow(children[i]->HWindow);
        Pump();
    }
    ExpectIconsApart(area);
    // A set keeps one entry for each different y, so its size is the number of rows: 3 + 3 + 1
    // icons make three.
    std::set<int> rows;
    for (const TProbeChild* child : children) {
        EXPECT_TRUE(SubWindowOf(child)->isMinimized());
        rows.insert(SubWindowOf(child)->y());
    }
    EXPECT_EQ(rows.size(), 3u) << "seven icons three to a row";
}

TEST_F(MdiTest, ArrangeIconsLinesUpEveryIconWhateverTheOtherChildrenDo) {
    TProbeFrame* frame = MakeFrame();
    std::vector<QMdiSubWindow*> subs;
    for (int i = 0; i < 3; ++i) {
        subs.push_back(SubWindowOf(AddChild()));
    }
    // Child 2 is minimised before child 0, yet child 0 comes first in the arranged row below.
    // Arranging does not follow the order of minimising.
    subs[2]->showMinimized();
    subs[0]->showMinimized();
    Pump();
    // Both icons are put on the same spot away from the bottom, so the command has to move each of
    // them.
    subs[0]->move(40, 10);
    subs[2]->move(40, 10);
    subs[1]->move(5, 5); // a child left as it is
    Pump();
    TestSeams::RouteMenuCommand(frame, CM_MDIARRANGE);
    Pump();
    const QWidget* viewport = subs[0]->mdiArea()->viewport();
    EXPECT_EQ(subs[0]->geometry().bottom(), viewport->rect().bottom());
    EXPECT_EQ(subs[2]->geometry().bottom(), viewport->rect().bottom());
    EXPECT_EQ(subs[0]->x(), 0);
    EXPECT_EQ(subs[2]->x(), subs[0]->width());
    EXPECT_FALSE(subs[1]->isMinimized());
    EXPECT_EQ(subs[1]->pos(), QPoint(5, 5));
}

TEST_F(MdiTest, AClickOnAnIconActivatesItsChildAndLeavesItInItsPlace) {
    TProbeFrame* frame = MakeFrame();
    std::vector<TProbeChild*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(AddChild());
    }
    // The keyboard focus can move to a clicked child only in an active window.
    FrameWindowOf(frame->HWindow)->activateWindow();
    TestSeams::RouteMenuCommand(frame, CM_MDITILE);
    Pump();
    TestSeams::MinimizeWindow(children[1]->HWindow);
    TestSeams::MinimizeWindow(children[0]->HWindow);
    // Child 2 is made active, so the click on the icon of child 1 has an activation to change.
    ActivateMdiChild(children[2]->HWindow);
    Pump();
    QMdiSubWindow* icon = SubWindowOf(children[1]);
    const QPoint place = icon->pos();

    // The icon has no client area to take the keyboard: the click leaves the focus on it.
    QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
    Pump();
    EXPECT_EQ(ActiveMdiChild(frame->HWindow), children[1]->HWindow);
    EXPECT_TRUE(icon->isMinimized());
    // An activated icon stays an icon. Activation by ActivateMdiChild would have restored it, as
    // the test of the row of icons shows.
    EXPECT_EQ(icon->pos(), place);
    ExpectIconsApart(icon->mdiArea());
}

// A press on the active child's own frame: Qt puts the focus on the frame, then hands it on to the
// client area, with no tug of war over it.
struct FramePressCase {
    const char* Name;
    // The part of the title bar to press, in the terms of the Qt style that draws it.
    QStyle::SubControl Where;
    bool Maximises;
};

class FramePressTest : public MdiTest, public ::testing::WithParamInterface<FramePressCase> {};

TEST_P(FramePressTest, TheActiveChildKeepsTheKeyboard) {
    TProbeFrame* frame = MakeFrame();
    // A second child, so that activation or focus could go to the wrong one.
    AddChild();
    TProbeChild* child = AddChild();
    FrameWindowOf(frame->HWindow)->activateWindow();
    // Cascading gives the child a normal title bar to press on, neither maximised nor minimised.
    TestSeams::RouteMenuCommand(frame, CM_MDICASCADE);
    Pump();
    QMdiSubWindow* sub = SubWindowOf(child);
    // The title bar is no widget of its own, so its parts are found by asking the style, with an
    // option that describes the bar.
    QStyleOptionTitleBar title;
    title.initFrom(sub);
    const int border = sub->contentsMargins().left();
    // The bar lies inside the border and ends where the client area starts. With a border of 4, a
    // top margin of 30 and a width of 300 it is 292 x 26 at 4, 4.
    title.rect =
        QRect(border, border, sub->width() - 2 * border, sub->contentsMargins().top() - border);
    // The window flags tell the style which buttons the bar has. Without them the place of the
    // maximise button could come out empty.
    title.titleBarFlags = sub->windowFlags();
    title.subControls = QStyle::SC_All;
    const QRect place =
        sub->style()->subControlRect(QStyle::CC_TitleBar, &title, GetParam().Where, sub);
    // The centre of an empty rectangle is no place on the button, and the click would test
    // something else.
    ASSERT_FALSE(place.isEmpty());

    // A button acts on the release of a press that came with the pointer over it.
    QTest::mouseMove(sub, place.center());
    QTest::mouseClick(sub, Qt::LeftButton, {}, place.center());
    Pump();
    EXPECT_EQ(ActiveMdiChild(frame->HWindow), child->HWindow);
    EXPECT_EQ(sub->isMaximized(), GetParam().Maximises);
    // The focus has to be back on the client area's widget and not on the subwindow that was
    // clicked.
    EXPECT_EQ(QApplication::focusWidget(), LookupWindow(child->HWindow)->Presenter.data());
}

INSTANTIATE_TEST_SUITE_P(
    Places, FramePressTest,
    ::testing::Values(FramePressCase{"Caption", QStyle::SC_TitleBarLabel, false},
                      FramePressCase{"MaximiseButton", QStyle::SC_TitleBarMaxButton, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MdiTest, CascadeRestoresAMaximisedChildAndLeavesTheRowOfIconsFree) {
    TProbeFrame* frame = MakeFrame();
    std::vector<TProbeChild*> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(AddChild());
    }
    // Gives one of each state: children 0 and 2 are icons, child 1 is normal and child 3 becomes
    // maximised and active.
    TestSeams::MinimizeWindow(children[0]->HWindow);
    TestSeams::MinimizeWindow(children[2]->HWindow);
    ActivateMdiChild(children[3]->HWindow);
    TestSeams::MaximizeWindow(children[3]->HWindow);
    Pump();
    TestSeams::RouteMenuCommand(frame, CM_MDICASCADE);
    Pump();
    const QMdiArea* area = SubWindowOf(children[0])->mdiArea();
    ExpectIconsApart(area);
    // The top of the row of icons is the limit that the cascaded children must stay above.
    const int iconsTop = SubWindowOf(children[0])->y();
    EXPECT_EQ(SubWindowOf(children[2])->y(), iconsTop) << "the icons in one row";
    // The two children that are not icons. Child 3 is the one that has to lose its maximised
    // state.
    for (std::size_t i : {1u, 3u}) {
        const QMdiSubWindow* sub = SubWindowOf(children[i]);
        EXPECT_FALSE(sub->isMaximized() || sub->isMinimized());
        EXPECT_LT(sub->geometry().bottom(), iconsTop) << "over the icons";
    }
    EXPECT_EQ(ActiveMdiChild(frame->HWindow), children[3]->HWindow);
}

// Cascaded children are all of one size and overlap from the top left, each one title bar
// lower and further right than the one behind it, the active child in front; each keeps a
// client area of at least half the area's width and height, and the furthest reaches the area's
// bottom right corner.
class CascadeTest : public MdiTest, public ::testing::WithParamInterface<int> {};

TEST_P(CascadeTest, EachChildKeepsAUsableClientAreaAndTheStagger) {
    TProbeFrame* frame = MakeFrame();
    for (int i = 0; i < GetParam(); ++i) {
        AddChild();
    }
    QMdiArea* area = FrameWindowOf(frame->HWindow)->Area;
    // Remembered before the command, as cascading raises the children one over another and must
    // end with the same one active.
    QMdiSubWindow* active = area->activeSubWindow();
    TestSeams::RouteMenuCommand(frame, CM_MDICASCADE);
    Pump();
    const QRect room = area->viewport()->rect();
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stack.size(), GetParam());
    EXPECT_EQ(stack.back(), active) << "the active child is in front";
    EXPECT_EQ(area->activeSubWindow(), active);
    // The list runs from back to front, so the first entry is the child behind the others.
    EXPECT_EQ(stack.front()->pos(), room.topLeft());
    // Collects the largest right and bottom edge over the children, which need not belong to the
    // same child.
    QPoint furthest = room.topLeft();
    for (const QMdiSubWindow* sub : stack) {
        furthest = QPoint(std::max(furthest.x(), sub->geometry().right()),
                          std::max(furthest.y(), sub->geometry().bottom()));
    }
    EXPECT_EQ(furthest, room.bottomRight())
        << "the stagger reaches " << furthest.x() << "," << furthest.y() << ", not " << room.right()
        << "," << room.bottom();
    for (int i = 0; i < stack.size(); ++i) {
        SCOPED_TRACE(i);
        const QMdiSubWindow* sub = stack[i];
        const QWidget* client = sub->widget();
        // Doubling the client area avoids the rounding that halving an odd width would bring.
        EXPECT_GE(client->width() * 2, room.width());
        EXPECT_GE(client->height() * 2, room.height());
        EXPECT_TRUE(room.contains(sub->geometry()));
        EXPECT_EQ(sub->size(), stack.front()->size());
        // A child at the top left starts a stagger of its own, so the step from the one behind it
        // is not checked there. This lets a long stack wrap.
        if (i > 0 && sub->pos() != room.topLeft()) {
            const int titleBar = client->y();
            EXPECT_GT(titleBar, 10);
            EXPECT_EQ(sub->pos(), stack[i - 1]->pos() + QPoint(titleBar, titleBar));
        }
    }
}

// A single child must fill the whole area, since it has to start at the top left and reach the
// bottom right. Nine children test whether the client areas stay usable in a long stack.
INSTANTIATE_TEST_SUITE_P(Children, CascadeTest, ::testing::Values(1, 3, 9));

// A close asked by the user goes through CanClose.
struct CloseCase {
    const char* Name;
    // The answer the child gives when asked whether it may close.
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
    // The plain pointer must not be used once the child may be gone, so the result is read from
    // this reference.
    TObjectRef<TProbeChild> ref(child);
    child->AllowClose = c.Allow;
    if (c.ByKey) {
        // PressKey handles the waiting events itself, and the other branch has to do so on its
        // own.
        PressKey(child->HWindow, Qt::Key_F4, Qt::ControlModifier);
    } else {
        TestSeams::CloseWindow(child->HWindow);
        Pump();
    }
    // The child must be left exactly when it refused.
    EXPECT_EQ(static_cast<bool>(ref), !c.Allow);
    EXPECT_TRUE(IsWindow(other->HWindow));
    if (c.Allow) {
        EXPECT_EQ(ActiveMdiChild(Frame->HWindow), other->HWindow) << "the next child takes over";
        EXPECT_EQ(Frame->Children().size(), 1u);
    }
}

// Both ways of closing are paired with both answers, so neither can pass over CanClose unnoticed.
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
    // The second child is the last one made, so the next after it is the first again.
    PressKey(second->HWindow, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), first->HWindow);
    PressKey(first->HWindow, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), second->HWindow);
    // The child would have logged WM_KEYDOWN had the keys been passed on to it.
    EXPECT_TRUE(LogOf(WM_KEYDOWN).empty()) << "the MDI keys are no key messages of the child";
}

TEST_F(MdiTest, TheChildMenuPopupListsTheChildrenAndChoosingOneActivatesIt) {
    ASSERT_NE(MakeFrame(), nullptr);
    TProbeChild* first = AddChild();
    TProbeChild* second = AddChild();
    SetWindowText(second->HWindow, "Mag: 0.4");
    Pump();
    // The child menu is the second popup of the probe frame's menu bar.
    QMenu* window = GetMenu(Frame->HWindow)->Popups[1];
    QList<QAction*> actions = window->actions();
    // Eight actions: 0 to 4 are the menu's own, 5 is the separator, 6 and 7 are the children in
    // the order they were made.
    ASSERT_EQ(actions.size(), 5 + 1 + 2); // its items, a separator, the two children
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_EQ(actions[6]->text(), "&1 child 1");
    // The entry shows the title as it is now, not the one the child was created with. The digit
    // after the ampersand is the key that chooses it.
    EXPECT_EQ(actions[7]->text(), "&2 Mag: 0.4");
    EXPECT_TRUE(actions[7]->isChecked()) << "the active child is marked";
    EXPECT_FALSE(actions[6]->isChecked());

    // Does what choosing the entry with the mouse would do.
    actions[6]->trigger();
    Pump();
    EXPECT_EQ(ActiveMdiChild(Frame->HWindow), first->HWindow);

    first->Destroy();
    second->Destroy();
    Pump();
    // The separator has to go along with the list, which leaves the five items of the menu itself.
    EXPECT_EQ(window->actions().size(), 5) << "no children, no list";
}

TEST_F(MdiTest, TheFrameClosesOnlyWhenItsCanCloseAgrees) {
    TProbeFrame* frame = MakeFrame();
    TObjectRef<TProbeChild> child(AddChild());
    // A copy of the handle, because the frame object is deleted at the end and its member can no
    // longer be read.
    const HWND handle = frame->HWindow;
    // The test has three rounds on the same frame: the frame refuses, then a child refuses, then
    // both agree.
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
    // The fixture's reference to the frame empties as well, which shows that the object was
    // deleted and not just its window.
    EXPECT_FALSE(Frame);
    EXPECT_FALSE(child);
}

TEST_F(MdiTest, AFrameWhoseWindowCannotBeMadeIsReportedAndDeleted) {
    // The menu name matches no resource, and that is what makes the creation of the window fail.
    auto* frame = new TProbeFrame("NO_SUCH_MENU");
    TObjectRef<TProbeFrame> ref(frame);
    // MakeWindow returns null and has already deleted the frame, so the caller must neither use
    // nor delete the pointer afterwards.
    EXPECT_EQ(TestApplication().MakeWindow(frame), nullptr);
    EXPECT_FALSE(ref);
    ASSERT_EQ(MessageBoxes.size(), 1u);
    // The text has to name the menu that was not found, so that the report points to the cause.
    EXPECT_NE(MessageBoxes[0].Text.find("NO_SUCH_MENU"), std::string::npos);
    EXPECT_EQ(MessageBoxes[0].Type, MB_OK | MB_ICONHAND);
}

} // namespace
