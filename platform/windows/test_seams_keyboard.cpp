/*
 * Sends key events to the widget that holds the keyboard, and clicks or inspects the popups of a
 * frame's menu bar by their index. Events are sent, not posted, so their handlers have run when a
 * call returns. The popup index counts the entries of the menu's Popups list, in which an entry
 * may be null.
 */
#include "platform/test_seams.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/menus.h"
#include "platform/windows/virtual_keys.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Finds the bar through the popup's parent widget. Null covers a missing menu, an index out of
// range, an empty entry and a popup that doesn't hang from a menu bar.
QMenuBar* BarOf(HWND frame, int popupIndex) {
    HMENU menu = GetMenu(frame);
    if (menu == nullptr || popupIndex < 0 || popupIndex >= static_cast<int>(menu->Popups.size())) {
        return nullptr;
    }
    const QMenu* popup = menu->Popups[static_cast<std::size_t>(popupIndex)];
    return popup != nullptr ? qobject_cast<QMenuBar*>(popup->parentWidget()) : nullptr;
}

// What the keyboard reaches: the offscreen platform may leave no window active.
QWidget* KeyboardTarget() {
    // The order matters: an open popup takes the keys before a modal dialog, and both come before
    // the plain focus widget, so a key typed while a menu is open reaches the menu.
    for (QWidget* held : {QApplication::activePopupWidget(), QApplication::activeModalWidget(),
                          QApplication::focusWidget(), QApplication::activeWindow()}) {
        if (held != nullptr) {
            return held->focusWidget() != nullptr ? held->focusWidget() : held;
        }
    }
    // With nothing active, the first visible frame window stands in, or the child that last took
    // the focus inside it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (dynamic_cast<FrameWindow*>(top) != nullptr && top->isVisible()) {
            return top->focusWidget() != nullptr ? top->focusWidget() : top;
        }
    }
    return nullptr;
}

} // namespace

void TestSeams::KeyInput(UINT message, WPARAM virtualKey, BYTE modifiers) {
    QWidget* target = KeyboardTarget();
    if (target == nullptr) {
        return;
    }
    const QEvent::Type type = message == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress;
    Qt::KeyboardModifiers held = Qt::NoModifier;
    held.setFlag(Qt::AltModifier, (modifiers & FALT) != 0);
    held.setFlag(Qt::ControlModifier, (modifiers & FCONTROL) != 0);
    held.setFlag(Qt::ShiftModifier, (modifiers & FSHIFT) != 0);
    // A key typed with Alt or Ctrl down types no text.
    const QString text =
        held & (Qt::AltModifier | Qt::ControlModifier) ? QString() : KeyText(virtualKey);
    // Shift travels only as a modifier: 'A' with FSHIFT still carries the text "a", because
    // KeyText gives the unshifted character.
    QKeyEvent event(type, QtKeyOf(virtualKey), held, text);
    QCoreApplication::sendEvent(target, &event);
}

HWND TestSeams::FocusedWindow(HWND frame) {
    const FrameWindow* window = FrameWindowOf(frame);
    // A window remembers its focus child even while it is inactive, so this works without an
    // active window.
    return window != nullptr ? WindowOfWidget(window->focusWidget()) : 0;
}

void TestSeams::ClickMenuTitle(HWND frame, int popupIndex) {
    QMenuBar* bar = BarOf(frame, popupIndex);
    if (bar == nullptr) {
        return;
    }
    // BarOf has already checked the menu, the index and the entry, so they aren't tested again
    // here.
    const QMenu* popup = GetMenu(frame)->Popups[static_cast<std::size_t>(popupIndex)];
    const QPointF at = bar->actionGeometry(popup->menuAction()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    }
}

int TestSeams::OpenMenuPopup(HWND frame) {
    HMENU menu = GetMenu(frame);
    if (menu == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < menu->Popups.size(); ++i) {
        if (menu->Popups[i] != nullptr && menu->Popups[i]->isVisible()) {
            return static_cast<int>(i);
        }
    }
    // -1 stands both for a frame without a menu and for a menu with no popup open.
    return -1;
}
