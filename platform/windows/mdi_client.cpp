#include "platform/windows/mdi_client.h"

#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_child.h"
#include "platform/windows/mdi_icons.h"
#include "platform/windows/menus.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_creation.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// A press on a child's frame (its title bar, its buttons, an icon) gives the focus to that
// frame: Qt then hands it on to the child's client area, if it has one, and activates the child.
// Taking the focus back meanwhile would start a tug of war that never ends.
bool InAChildFrame(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow*>(widget) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

bool CreateMdiClientWindow(TWindow* client, HWND frame, std::string& error) {
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr) {
        error = "The MDI client has no frame window.";
        return false;
    }
    const WNDCLASS windowClass = WindowClassOf(client);
    WindowRecord& record = StartWindow(client, WindowKind::MdiClient, frame);
    const HWND handle = record.Handle;
    auto* area = new MdiArea;
    TagWidget(area, handle);
    window->setCentralWidget(area);
    window->Area = area;
    record.Outer = area;
    record.Client = area;
    record.Class = windowClass;
    LookupWindow(frame)->Client = area;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area, frame] {
        // Qt sends the icons behind the child it activates.
        PlaceIcons(area);
        FrameWindow* frameWindow = FrameWindowOf(frame);
        if (frameWindow == nullptr) {
            return;
        }
        if (InputHeld()) {
            frameWindow->ActivationDue = true;
            CatchUpLater();
            return;
        }
        SyncMdiActivation(frame);
    });
    // Whatever took the frame's focus (a click on the area, a menu bar left with Escape) gives
    // it back: the active child keeps the keyboard whenever the frame is active.
    QObject::connect(qApp, &QApplication::focusChanged, area, [frame](QWidget*, QWidget* now) {
        if (now != nullptr && FrameWindowOf(frame) == now->window() && !InAChildFrame(now)) {
            FocusActiveChild(frame);
        }
    });
    return FinishCreate(handle, error);
}

HWND ActiveMdiChild(HWND frame) {
    FrameWindow* window = FrameWindowOf(frame);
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
    window->ActivationDue = false;
    // The area's current child, not whether the program has the focus: a dialog or a message
    // box in front of the frame leaves the child active.
    HWND next = 0;
    if (window->Area != nullptr) {
        auto* child = dynamic_cast<ChildFrame*>(window->Area->currentSubWindow());
        WindowRecord* record = child != nullptr ? LookupWindow(child->Window) : nullptr;
        if (record != nullptr && !record->Destroying && child->isVisible()) {
            next = child->Window;
        }
    }
    if (next == 0) {
        // The active child went: the next one in the area takes over, as the system does.
        const std::vector<HWND> children = MdiChildren(frame);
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
    if (next == window->ActiveChild) {
        return;
    }
    const HWND previous = window->ActiveChild;
    window->ActiveChild = next;
    if (previous != 0) {
        SendToWindow(previous, WM_MDIACTIVATE, FALSE, 0);
    }
    if (next != 0 && window->ActiveChild == next) {
        SendToWindow(next, WM_MDIACTIVATE, TRUE, 0);
    }
    FocusActiveChild(frame);
    RefreshChildList(frame);
}

void FocusActiveChild(HWND frame) {
    FrameWindow* window = FrameWindowOf(frame);
    WindowRecord* child = LookupWindow(ActiveMdiChild(frame));
    if (window == nullptr || child == nullptr || child->Presenter == nullptr) {
        return;
    }
    QWidget* presenter = child->Presenter;
    // The frame's focus widget, which Qt gives the focus back to when the frame is activated.
    QWidget* focus = window->focusWidget();
    if (focus == presenter || (focus != nullptr && presenter->isAncestorOf(focus))) {
        return;
    }
    // The menu bar holds the keyboard while one of its titles is lit (Alt, or a popup left
    // with Escape), and hands it back when it lets go.
    if (auto* bar = qobject_cast<QMenuBar*>(focus);
        bar != nullptr && bar->activeAction() != nullptr) {
        return;
    }
    presenter->setFocus(Qt::OtherFocusReason);
}

void RefreshChildList(HWND frame) {
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr) {
        return;
    }
    for (const QPointer<QAction>& action : window->ChildListActions) {
        delete action.data();
    }
    window->ChildListActions.clear();
    auto* object = dynamic_cast<TMDIFrame*>(LookupWindow(frame)->Object);
    const std::vector<HWND> children = MdiChildren(frame);
    if (object == nullptr || children.empty() || object->ChildMenuPos < 0 ||
        object->ChildMenuPos >= static_cast<int>(window->Menu->Popups.size())) {
        return;
    }
    QMenu* popup = window->Menu->Popups[static_cast<std::size_t>(object->ChildMenuPos)];
    if (popup == nullptr) {
        return;
    }
    window->ChildListActions.emplace_back(popup->addSeparator());
    int number = 1;
    for (HWND child : children) {
        QString title = LookupWindow(child)->Outer->windowTitle();
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = popup->addAction(QStringLiteral("&%1 %2").arg(number++).arg(title));
        if (child == window->ActiveChild) {
            action->setCheckable(true);
            action->setChecked(true);
        }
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
    if (sub->isMinimized()) {
        sub->showNormal();
    }
    sub->mdiArea()->setActiveSubWindow(sub);
    SyncMdiActivation(FrameOf(child));
}
