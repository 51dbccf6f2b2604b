/*
 * Sees each event of the application before its receiver does and decides whether it goes on;
 * returning true stops it. While InputHeld() is true, keys and mouse input are stopped, and all
 * but the moves are cloned into the queue, unless the menus are to have them. Otherwise key
 * presses may become MDI commands or accelerators. InstallInputFilter needs the application object
 * to exist already.
 */
#include "platform/windows/input_filter.h"

#include "platform/windows/accelerators.h"
#include "platform/windows/cursors.h"
#include "platform/windows/held_input.h"
#include "platform/windows/mdi_keys.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/virtual_keys.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

void HoldKey(QObject* receiver, QKeyEvent* event) {
    const bool release = event->type() == QEvent::KeyRelease;
    const MSG msg{WindowOfWidget(KeyTarget(receiver)), release ? WM_KEYUP : WM_KEYDOWN,
                  VirtualKeyOf(event), KeyMessageLParam(event, release)};
    // Qt's event does not outlive its delivery, so the queue gets a clone.
    QueueHeldKey(msg, std::unique_ptr<QEvent>(event->clone()), receiver);
}

// Touch, tablet and non-client events count too; a type not listed here, such as Enter or Leave,
// passes even while input is held.
bool IsMouseInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

class InputFilter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (InputHeld()) {
                HoldKey(receiver, key);
                return true;
            }
            // Releases pass on. The accelerators get a press that is no MDI key, or one whose
            // window has no frame with an MDI area.
            return type == QEvent::KeyPress &&
                   ((IsMdiKey(key) && TranslateMdiKey(WindowOfWidget(KeyTarget(receiver)), key)) ||
                    TranslateAppAccelerator(receiver, key));
        }
        // Qt sends this ahead of the key press; once accepted, the key comes as an ordinary
        // KeyPress, which the branch above holds or translates.
        if (type == QEvent::ShortcutOverride) {
            // Taking the override keeps menu shortcuts from firing on a held key.
            if (InputHeld() || IsMdiKey(static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            return false;
        }
        if (IsMouseInput(type)) {
            if (InputHeld() && ReachesMenus(receiver, event)) {
                return false; // what the menus choose waits (HoldMenuCommand)
            }
            if (InputHeld()) {
                NoteHeldClick(receiver, event);
                // Moves are not worth keeping; presses, releases and the wheel come afterwards.
                if (type != QEvent::MouseMove && type != QEvent::NonClientAreaMouseMove &&
                    type != QEvent::TabletMove && type != QEvent::TouchUpdate) {
                    QueueMessage(MSG{0, 0, 0, 0}, std::unique_ptr<QEvent>(event->clone()),
                                 receiver);
                }
                // Moves are stopped as well, though not queued, so that no widget acts on them
                // meanwhile.
                return true;
            }
            if (type == QEvent::MouseMove) {
                MouseMovedAfterSetCursor();
            }
        }
        return false;
    }
};

} // namespace

void InstallInputFilter() {
    static InputFilter* filter = nullptr;
    // A second call does nothing; the application owns the filter as its parent.
    if (filter == nullptr) {
        filter = new InputFilter;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

// The widget a key event is meant for: the focus widget of the window it came to.
QWidget* KeyTarget(QObject* receiver) {
    if (auto* widget = qobject_cast<QWidget*>(receiver)) {
        return widget;
    }
    // Qt hands a key to the QWindow first, so the top-level widget has to be found by its handle.
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == window) {
                return top->focusWidget() != nullptr ? top->focusWidget() : top;
            }
        }
    }
    // The last resort, which is null when no widget has the focus.
    return QApplication::focusWidget();
}
