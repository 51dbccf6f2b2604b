/*
 * Picks out the mouse input that still counts while the rest is held: events over a menu or menu
 * bar, and a left click on a child window's close box. Both checks first narrow the event to a
 * mouse event, then find the widget under the pointer. The close box check also remembers the
 * press between calls, so it needs to see press and release in order.
 */
#include "platform/windows/held_input.h"

#include "platform/windows/mdi_child.h"
#include "platform/windows/window_lifetime.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace {

// The widget under the pointer and the pointer's place in it. Input from the window system
// comes to a top-level window first, a test's straight to a widget.
QWidget* PointedWidget(QObject* receiver, const QMouseEvent* event, QPoint& local) {
    const QPoint at = event->position().toPoint();
    if (auto* widget = qobject_cast<QWidget*>(receiver)) {
        local = at;
        return widget;
    }
    auto* window = qobject_cast<QWindow*>(receiver);
    if (window == nullptr) {
        return nullptr;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            // With the pointer at (100, 50) in the window and a child at (80, 30), local becomes
            // (20, 20). Where no child lies, the top-level widget itself is the answer.
            QWidget* child = top->childAt(at);
            QWidget* pointed = child != nullptr ? child : top;
            local = pointed->mapFrom(top, at);
            return pointed;
        }
    }
    return nullptr;
}

const QMouseEvent* MouseEventOf(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event);
    default:
        return nullptr;
    }
}

} // namespace

bool ReachesMenus(QObject* receiver, QEvent* event) {
    const QMouseEvent* mouse = MouseEventOf(event);
    QPoint local;
    QWidget* pointed = mouse != nullptr ? PointedWidget(receiver, mouse, local) : nullptr;
    // Only the bar itself: the buttons of a maximised child beside it stay held.
    return qobject_cast<QMenuBar*>(pointed) != nullptr || qobject_cast<QMenu*>(pointed) != nullptr;
}

void NoteHeldClick(QObject* receiver, QEvent* event) {
    // A QPointer, so a child destroyed between press and release becomes null instead of a stale
    // address.
    static QPointer<ChildFrame> pressed;
    const QMouseEvent* mouse = MouseEventOf(event);
    // Moves report no button and end here, so dragging off the box and back before the release
    // still counts as a click.
    if (mouse == nullptr || mouse->button() != Qt::LeftButton) {
        return;
    }
    QPoint local;
    auto* child = dynamic_cast<ChildFrame*>(PointedWidget(receiver, mouse, local));
    const bool onCloseBox = child != nullptr && child->HasCloseBoxAt(local);
    if (event->type() == QEvent::MouseButtonPress) {
        pressed = onCloseBox ? child : nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // onCloseBox implies a child, so two nulls never match. The second press of a double click
        // arrives as MouseButtonDblClick and sets nothing, so its release asks for no second
        // close.
        if (onCloseBox && pressed == child) {
            RequestClose(child->Window);
        }
        pressed = nullptr;
    }
}
