/*
 * Plays keys, size changes and menu clicks into windows found by their handles. Keys are posted,
 * so they take effect only when the event loop next runs; menu clicks are sent and are handled
 * before the call returns. The void calls do nothing when the handle has no live widget, and the
 * menu call returns false when it can't find its frame, title or item.
 */
#include "platform/test_seams.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/virtual_keys.h"
#include "platform/windows/window_registry.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace {

// The first action whose text matches exactly, so the caller must include any '&' that marks a
// mnemonic.
QAction* ActionNamed(const QList<QAction*>& actions, const std::string& text) {
    for (QAction* action : actions) {
        if (action->text() == QString::fromStdString(text)) {
            return action;
        }
    }
    return nullptr;
}

// A click of the left button at a point of a widget, as the window system delivers it.
void Click(QWidget* widget, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt reports the buttons as they stand after the event: left is held after the press, none
        // after the release.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

} // namespace

void TestSeams::KeyboardInput(HWND window, UINT message, WPARAM virtualKey) {
    WindowRecord* record = LookupWindow(window);
    QWidget* target = record != nullptr ? record->Client.data() : nullptr;
    if (target == nullptr) {
        return;
    }
    const QEvent::Type type = message == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress;
    // Qt owns a posted event and deletes it after delivery, hence the new; an event on the stack
    // would be gone before the loop reached it.
    QCoreApplication::postEvent(
        target, new QKeyEvent(type, QtKeyOf(virtualKey), Qt::NoModifier, KeyText(virtualKey)));
}

void TestSeams::ResizeWindowBy(HWND window, int dx, int dy) {
    WindowRecord* record = LookupWindow(window);
    if (QWidget* outer = record != nullptr ? record->Outer.data() : nullptr) {
        outer->resize(outer->width() + dx, outer->height() + dy);
    }
}

void TestSeams::MinimizeWindow(HWND window) {
    WindowRecord* record = LookupWindow(window);
    if (QWidget* outer = record != nullptr ? record->Outer.data() : nullptr) {
        outer->showMinimized();
    }
}

void TestSeams::MaximizeWindow(HWND window) {
    WindowRecord* record = LookupWindow(window);
    if (QWidget* outer = record != nullptr ? record->Outer.data() : nullptr) {
        outer->showMaximized();
    }
}

bool TestSeams::ChooseMenuItemWithPointer(HWND frame, const std::string& popup,
                                          const std::string& item) {
    FrameWindow* window = FrameWindowOf(frame);
    if (window == nullptr) {
        return false;
    }
    QMenuBar* bar = window->menuBar();
    QAction* title = ActionNamed(bar->actions(), popup);
    QMenu* menu = title != nullptr ? title->menu() : nullptr;
    QAction* choice = menu != nullptr ? ActionNamed(menu->actions(), item) : nullptr;
    if (choice == nullptr) {
        return false;
    }
    // The title goes first, so that its popup is opened before the item gets its click. True means
    // both clicks were delivered, not that the item acted: a disabled item is found as well.
    Click(bar, bar->actionGeometry(title).center());
    Click(menu, menu->actionGeometry(choice).center());
    return true;
}
