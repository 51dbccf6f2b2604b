/*
 * Builds the MDI frame, its client area and its child windows on Qt widgets, and keeps the
 * program's view of the active child in step with Qt's. A frame is created first, its setup adds
 * the client, and children can be made only once that client exists. Window records link the three
 * levels by owner, and code that may run later holds handles and looks them up again instead of
 * keeping pointers. Activation changes pass through SyncMdiActivation, which updates the frame's
 * ActiveChild, sends WM_MDIACTIVATE and rebuilds the list of children in the menu.
 */
#include "platform/frame_window.h"
#include "platform/message_dispatch.h"
#include "platform/owl.h"
#include "platform/resource_access.h"
#include "platform/user_cursor.h"
#include "platform/user_menu.h"
#include "platform/window_kinds.h"
#include "platform/window_lifetime.h"
#include "platform/window_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <algorithm>

namespace {

// Respond tries these entries before the base class, so the five commands work in every frame that
// does not handle them itself.
constexpr TResponseEntry<TMDIFrame> FrameTable[] = {
    OnCommand(CM_MDIARRANGE, &TMDIFrame::CMArrangeIcons),
    OnCommand(CM_MDITILE, &TMDIFrame::CMTileChildren),
    OnCommand(CM_MDICASCADE, &TMDIFrame::CMCascadeChildren),
    OnCommand(CM_MDICLOSEALL, &TMDIFrame::CMCloseChildren),
    OnCommand(CM_MDICREATE, &TMDIFrame::CMCreateChild),
};

// A first frame of three quarters of the screen, never larger than the screen, and never so small
// that the Options dialog (about 400 x 260 pixels with its offset), opened over a child near the
// top left, leaves the frame.
constexpr int LeastFrameWidth = 640;
constexpr int LeastFrameHeight = 480;

int FirstFrameLength(int available, int least) {
    // The outer min wins over the least length. With a least of 640, 1920 available gives 1440,
    // 800 gives 640 because three quarters would be 600, and 600 gives 600.
    return std::min(available, std::max(available * 3 / 4, least));
}

QMdiArea* AreaOf(TMDIFrame* frame) {
    FrameWindow* window = FrameWindowOf(frame->HWindow);
    // Null both when the frame has no window and when its area is not there yet or already gone;
    // the commands below then do nothing.
    return window != nullptr ? window->Area.data() : nullptr;
}

// Minimised children line up along the bottom of the area, left to right, row over row.
void ArrangeIcons(QMdiArea* area) {
    const QRect room = area->viewport()->rect();
    int x = 0;
    // QRect::bottom() is the last row inside the rectangle, one less than the edge. In an area 300
    // high it is 299, so bottom starts at 300 and an icon 30 high goes to y = 270.
    int bottom = room.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized() || !sub->isVisible()) {
            continue;
        }
        // With a room 400 wide and icons of 160, the third would end at 480 and starts a new row
        // above. The test for x > 0 keeps an icon wider than the room from wrapping out of an
        // empty row.
        if (x > 0 && x + sub->width() > room.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        sub->move(x, bottom - sub->height());
        x += sub->width();
        // The tallest icon decides how far up the next row starts, so rows of mixed heights do not
        // overlap.
        rowHeight = std::max(rowHeight, sub->height());
    }
}

} // namespace

TMDIFrame::TMDIFrame(const char* title, const char* menuName)
    : TWindow(nullptr, title), Menu(menuName != nullptr ? menuName : "") {}

void TMDIFrame::GetWindowClass(WNDCLASS& windowClass) {
    TWindow::GetWindowClass(windowClass);
}

void TMDIFrame::SetupWindow() {
    // The base setup runs first; the client is then created inside the frame's existing window.
    TWindow::SetupWindow();
    auto* client = new TMDIClient(this);
    RemoveChild(client); // the client is no child in the program's sense: it is not counted
    std::string error;
    if (CreateWindowFor(client, error)) {
        ClientWnd = client;
    } else {
        // RemoveChild has taken the client off the frame's list, so it is deleted here by hand.
        // With ClientWnd null, CreateMdiChildWindow refuses to make children.
        delete client;
        ClientWnd = nullptr;
    }
}

TWindowsObject* TMDIFrame::CreateChild() {
    TApplication* application = GetApplication();
    if (application == nullptr) {
        return nullptr;
    }
    return application->MakeWindow(new TWindow(this, "MDI Child"));
}

bool TMDIFrame::Respond(TResponseRange range, UINT id, TMessage& msg) {
    // The base class sees a message only if no entry of the table took it.
    return RespondFrom(this, FrameTable, range, id, msg) || TWindow::Respond(range, id, msg);
}

void TMDIFrame::CMArrangeIcons(TMessage&) {
    if (QMdiArea* area = AreaOf(this)) {
        ArrangeIcons(area);
    }
}

void TMDIFrame::CMTileChildren(TMessage&) {
    if (QMdiArea* area = AreaOf(this)) {
        area->tileSubWindows();
    }
}

void TMDIFrame::CMCascadeChildren(TMessage&) {
    if (QMdiArea* area = AreaOf(this)) {
        area->cascadeSubWindows();
    }
}

void TMDIFrame::CMCloseChildren(TMessage&) {
    // The children are collected up front as references that can be tested, because CanClose and
    // Destroy may run program code that removes other children while these loops are under way.
    std::vector<TObjectRef<TWindowsObject>> children;
    for (HWND child : MdiChildren(HWindow)) {
        children.emplace_back(LookupWindow(child)->Object);
    }
    // Every child is asked before the first one is destroyed, so a single refusal leaves all of
    // them open.
    for (const auto& child : children) {
        if (child && !child->CanClose()) {
            return;
        }
    }
    for (const auto& child : children) {
        if (child) {
            child->Destroy();
        }
    }
}

void TMDIFrame::CMCreateChild(TMessage&) {
    CreateChild();
}

TMDIClient::TMDIClient(TMDIFrame* frame) : TWindow(frame, "") {}

FrameWindow::FrameWindow(HWND window) : Window(window), Menu(std::make_unique<HMENU__>()) {
    TagWidget(this, window);
}

FrameWindow::~FrameWindow() = default;

void FrameWindow::closeEvent(QCloseEvent* event) {
    // Qt must not close the widget on its own; the request goes through the program's window
    // handling, which decides by handle whether the frame goes.
    event->ignore();
    RequestClose(Window);
}

FrameWindow* FrameWindowOf(HWND frame) {
    WindowRecord* record = LookupWindow(frame);
    if (record == nullptr || record->Kind != WindowKind::Frame) {
        return nullptr;
    }
    // Yields null as well when the record has no frame widget, so callers need just one test.
    return dynamic_cast<FrameWindow*>(record->Outer.data());
}

HWND FrameOf(HWND window) {
    WindowRecord* record = LookupWindow(window);
    // Climbs by owner: a child is owned by the client and the client by the frame, so a child
    // takes two steps and a frame returns itself. Any other kind of window on the way ends the
    // search with 0.
    while (record != nullptr) {
        switch (record->Kind) {
        case WindowKind::Frame:
            return record->Handle;
        case WindowKind::MdiClient:
        case WindowKind::MdiChild:
            record = LookupWindow(record->Owner);
            break;
        default:
            return 0;
        }
    }
    return 0;
}

HWND ActiveMdiChild(HWND frame) {
    FrameWindow* window = FrameWindowOf(frame);
    // This is the child last recorded by SyncMdiActivation, which can lag behind the area's
    // current one while input is held.
    return window != nullptr ? window->ActiveChild : 0;
}

std::vector<HWND> MdiChildren(HWND frame) {
    std::vector<HWND> children;
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr || window->Area == nullptr) {
        return children;
    }
    for (QMdiSubWindow* sub : window->Area->subWindowList(QMdiArea::CreationOrder)) {
        auto* child = dynamic_cast<ChildFrame*>(sub);
        WindowRecord* record = child != nullptr ? LookupWindow(child->Window) : nullptr;
        // Children being destroyed are left out, so each handle returned has a record at that
        // moment; callers rely on this when they look up the handles without a null test.
        if (record != nullptr && !record->Destroying) {
            children.push_back(child->Window);
        }
    }
    return children;
}

void SyncMdiActivation(HWND frame) {
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr) {
        return;
    }
    // Cleared at the start, since this call does the work that was put off; a change arriving
    // while it runs can set it again.
    window->ActivationDue = false;
    // The area's current child, not whether the program has the focus: a dialog or a message
    // box in front of the frame leaves the child active.
    HWND next = 0;
    if (window->Area != nullptr) {
        auto* child = dynamic_cast<ChildFrame*>(window->Area->currentSubWindow());
        WindowRecord* record = child != nullptr ? LookupWindow(child->Window) : nullptr;
        // A hidden or dying child does not count as active even if the area still names it, and
        // the fallback below then looks for another.
        if (record != nullptr && !record->Destroying && child->isVisible()) {
            next = child->Window;
        }
    }
    if (next == 0) {
        // The active child went: the next one in the area takes over, as the system does.
        const std::vector<HWND> children = MdiChildren(frame);
        // Goes backwards through the creation order, so the newest visible child takes over.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            WindowRecord* record = LookupWindow(*it);
            if (record->Outer != nullptr && record->Outer->isVisible()) {
                next = *it;
                break;
            }
        }
        if (next != 0 && window->Area != nullptr) {
            window->Area->setActiveSubWindow(
                dynamic_cast<QMdiSubWindow*>(LookupWindow(next)->Outer.data()));
            return; // the area's signal comes back here with the new child
        }
    }
    // Makes repeated calls harmless: the area's signal and an explicit call may both report the
    // same change, and the second one sends no messages.
    if (next == window->ActiveChild) {
        return;
    }
    const HWND previous = window->ActiveChild;
    // Stored before any message goes out, so that a handler asking for the active child gets the
    // new one, and a nested call for the same child stops at the comparison above.
    window->ActiveChild = next;
    if (previous != 0) {
        SendToWindow(previous, WM_MDIACTIVATE, FALSE, 0);
    }
    // The handler of the first message may have activated another child. That nested call has then
    // done its own notifying, and telling this child it is active would be wrong.
    if (next != 0 && window->ActiveChild == next) {
        SendToWindow(next, WM_MDIACTIVATE, TRUE, 0);
    }
    RefreshChildList(frame);
}

void RefreshChildList(HWND frame) {
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr) {
        return;
    }
    // The list is rebuilt from nothing each time. The QPointers read null for actions that have
    // already gone, and deleting null does nothing.
    for (const QPointer<QAction>& action : window->ChildListActions) {
        delete action.data();
    }
    window->ChildListActions.clear();
    auto* object = dynamic_cast<TMDIFrame*>(LookupWindow(frame)->Object);
    const std::vector<HWND> children = MdiChildren(frame);
    // The position indexes the frame's popups; a negative one, or one past the last popup, means
    // there is no place for the list, and the old entries stay removed.
    if (object == nullptr || children.empty() || object->ChildMenuPos < 0 ||
        object->ChildMenuPos >= static_cast<int>(window->Menu->Popups.size())) {
        return;
    }
    QMenu* popup = window->Menu->Popups[static_cast<std::size_t>(object->ChildMenuPos)];
    if (popup == nullptr) {
        return;
    }
    // The separator is remembered with the entries, so the next rebuild removes it too instead of
    // adding one more each time.
    window->ChildListActions.emplace_back(popup->addSeparator());
    int number = 1;
    for (HWND child : children) {
        QString title = LookupWindow(child)->Outer->windowTitle();
        // A single ampersand would become a mnemonic: a child titled "Q&A" has to be given as
        // "Q&&A" to show as written.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Numbers start at 1 and the digit after the ampersand is the mnemonic, so the first child
        // reads "1 Title" and answers to 1. From the tenth on, the mnemonic is the first digit of
        // the number.
        QAction* action = popup->addAction(QStringLiteral("&%1 %2").arg(number++).arg(title));
        if (child == window->ActiveChild) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Holds the handle, not the widget: ActivateMdiChild looks it up again and ignores a child
        // that is gone. Using the action as context ends the connection when the list is rebuilt.
        QObject::connect(action, &QAction::triggered, action, [child] {
            if (!InputHeld()) {
                ActivateMdiChild(child);
            }
        });
        window->ChildListActions.emplace_back(action);
    }
}

void ActivateMdiChild(HWND child) {
    WindowRecord* record = LookupWindow(child);
    auto* sub = record != nullptr ? dynamic_cast<QMdiSubWindow*>(record->Outer.data()) : nullptr;
    if (sub == nullptr || sub->mdiArea() == nullptr) {
        return;
    }
    // Restored first, so that the activated child appears at its normal size rather than as an
    // icon.
    if (sub->isMinimized()) {
        sub->showNormal();
    }
    sub->mdiArea()->setActiveSubWindow(sub);
    // The area need not signal when the child was already current, so the state is brought up to
    // date here as well; if the signal has done it, this call finds nothing to change.
    SyncMdiActivation(FrameOf(child));
}

bool CreateFrameWindow(TMDIFrame* frame, std::string& error) {
    const MenuResource* menu = nullptr;
    // Looked up before any window is started, so a missing menu fails without leaving a record or
    // widget behind. An empty name simply means a frame without a menu.
    if (!frame->MenuName().empty()) {
        menu = LayerResources().FindMenu(frame->MenuName());
        if (menu == nullptr) {
            error = "The menu \"" + frame->MenuName() + "\" is not among the program's resources.";
            return false;
        }
    }
    const WNDCLASS windowClass = WindowClassOf(frame);
    WindowRecord& record = StartWindow(frame, WindowKind::Frame, 0);
    const HWND handle = record.Handle;
    auto* window = new FrameWindow(handle);
    record.Outer = window;
    record.Class = windowClass;
    if (menu != nullptr) {
        BuildMenuBar(window, handle, *menu, *window->Menu);
    }
    window->setWindowTitle(QString::fromStdString(frame->Title));
    if (windowClass.hIcon != nullptr) {
        window->setWindowIcon(windowClass.hIcon->Icon);
    }
    // Dialogs, message boxes and the help window carry the program's icon too: the installed
    // artwork at every size, else the frame's own.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QGuiApplication::desktopFileName(), window->windowIcon()));
    const QRect room = window->screen()->availableGeometry();
    const TWindowAttr& attr = frame->Attr;
    // Width and height are defaulted separately. A given value is in the program's units and is
    // converted, while the default is already measured in Qt's.
    window->resize(attr.W == CW_USEDEFAULT ? FirstFrameLength(room.width(), LeastFrameWidth)
                                           : LogicalFromProgram(attr.W),
                   attr.H == CW_USEDEFAULT ? FirstFrameLength(room.height(), LeastFrameHeight)
                                           : LogicalFromProgram(attr.H));
    // Both coordinates must be given; if either is defaulted, the other is ignored and the frame
    // is centred. In a room 1920 wide, a frame of 1440 starts 240 from the left.
    if (attr.X != CW_USEDEFAULT && attr.Y != CW_USEDEFAULT) {
        window->move(LogicalFromProgram(attr.X), LogicalFromProgram(attr.Y));
    } else {
        // Centred; a window manager may still place it as it likes.
        window->move(room.x() + (room.width() - window->width()) / 2,
                     room.y() + (room.height() - window->height()) / 2);
    }
    // The window is shown only after creation has finished, so a failed one never appears.
    if (!FinishCreate(handle, error)) {
        return false;
    }
    window->show();
    SyncMdiActivation(handle);
    // SyncMdiActivation returns early when the active child is unchanged, so the list is refreshed
    // here in any case.
    RefreshChildList(handle);
    return true;
}

bool CreateMdiClientWindow(TMDIClient* client, std::string& error) {
    // The client must belong to a frame whose window already exists, since the area becomes that
    // window's central widget.
    auto* frame = dynamic_cast<TMDIFrame*>(client->Parent);
    FrameWindow* window = frame != nullptr ? FrameWindowOf(frame->HWindow) : nullptr;
    if (window == nullptr) {
        error = "The MDI client has no frame window.";
        return false;
    }
    const WNDCLASS windowClass = WindowClassOf(client);
    WindowRecord& record = StartWindow(client, WindowKind::MdiClient, frame->HWindow);
    const HWND handle = record.Handle;
    const HWND frameHandle = frame->HWindow;
    auto* area = new QMdiArea;
    TagWidget(area, handle);
    window->setCentralWidget(area);
    window->Area = area;
    record.Outer = area;
    record.Client = area;
    record.Class = windowClass;
    // The frame's record names the area as its client too, so both handles lead to the same
    // widget.
    LookupWindow(frameHandle)->Client = area;
    // The connection lives as long as the area but captures just the frame's handle, and a signal
    // that arrives after the frame's window is gone is dropped.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [frameHandle] {
        FrameWindow* frameWindow = FrameWindowOf(frameHandle);
        if (frameWindow == nullptr) {
            return;
        }
        // While input is held, the program must not receive activation messages. The change is
        // marked as due and caught up later; SyncMdiActivation then reads the area's state at that
        // time, so several changes merge into one.
        if (InputHeld()) {
            frameWindow->ActivationDue = true;
            CatchUpLater();
            return;
        }
        SyncMdiActivation(frameHandle);
    });
    return FinishCreate(handle, error);
}

bool CreateMdiChildWindow(TWindow* child, std::string& error) {
    auto* frame = dynamic_cast<TMDIFrame*>(child->Parent);
    FrameWindow* window = frame != nullptr ? FrameWindowOf(frame->HWindow) : nullptr;
    // All three are needed: the frame's window, its area to hold the widget, and the client
    // object, whose handle becomes the child's owner and lets FrameOf climb to the frame.
    if (window == nullptr || window->Area == nullptr || frame->ClientWnd == nullptr) {
        error = "The frame has no MDI client to hold the child.";
        return false;
    }
    const WNDCLASS windowClass = WindowClassOf(child);
    WindowRecord& record = StartWindow(child, WindowKind::MdiChild, frame->ClientWnd->HWindow);
    const HWND handle = record.Handle;
    const HWND frameHandle = frame->HWindow;
    auto* sub = new ChildFrame(handle);
    auto* client = new ClientArea(handle, sub);
    sub->setWidget(client);
    record.Outer = sub;
    record.Client = client;
    // The inner client area is what the child draws in, while the sub-window around it carries
    // title, icon and position.
    record.Presenter = client;
    record.Class = windowClass;
    sub->setWindowTitle(QString::fromStdString(child->Title));
    sub->setWindowIcon(windowClass.hIcon != nullptr ? windowClass.hIcon->Icon : QIcon());
    window->Area->addSubWindow(sub);
    const TWindowAttr& attr = child->Attr;
    const QSize room = window->Area->viewport()->size();
    // A defaulted size is two thirds of the visible area, each direction on its own: 900 by 600
    // gives 600 by 400.
    sub->resize(attr.W == CW_USEDEFAULT ? room.width() * 2 / 3 : LogicalFromProgram(attr.W),
                attr.H == CW_USEDEFAULT ? room.height() * 2 / 3 : LogicalFromProgram(attr.H));
    // Unless both coordinates are given, the place the area chose for the new sub-window stands.
    if (attr.X != CW_USEDEFAULT && attr.Y != CW_USEDEFAULT) {
        sub->move(LogicalFromProgram(attr.X), LogicalFromProgram(attr.Y));
    }
    if (!FinishCreate(handle, error)) {
        return false;
    }
    sub->show();
    // Showing the child can run program code that destroys it again, so the handle is checked
    // before sub is used.
    if (LookupWindow(handle) != nullptr) {
        window->Area->setActiveSubWindow(sub);
        SyncMdiActivation(frameHandle);
    }
    // Needed even if the active child did not change, because the menu has to list the new child.
    RefreshChildList(frameHandle);
    return true;
}
