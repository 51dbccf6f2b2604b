/*
 * Turns the keys, focus moves and close requests that Qt delivers to a dialog into notifications
 * for the dialog's object, and builds dialogs from their templates. Closing is left to the
 * handlers: the window only reports IDCANCEL or IDOK. FocusedControl links the focus tracking to
 * the OK path, which must know which edit is still being typed in. A handler may end the dialog
 * while it runs, so the handle is looked up again before the dialog is used further.
 */
#include "platform/windows/dialog_window.h"

#include "platform/resources/resource_access.h"
#include "platform/resources/window_styles.h"
#include "platform/windows/dialog_layout.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_creation.h"
#include "platform/windows/window_registry.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

DialogWindow::DialogWindow(HWND window, QWidget* parent) : QDialog(parent), Window(window) {
    TagWidget(this, window);
}

// Id -1 is the default of DialogControl and is not searchable, so Control(-1) is null even if such
// controls exist. Of duplicate ids the first in template order wins. The result points into
// Controls and is invalid once that vector grows.
const DialogControl* DialogWindow::Control(int id) const {
    for (const DialogControl& control : Controls) {
        if (control.Id == id && control.Id != -1) {
            return &control;
        }
    }
    return nullptr;
}

const DialogControl* DialogWindow::ControlOf(HWND handle) const {
    for (const DialogControl& control : Controls) {
        if (control.Handle == handle) {
            return &control;
        }
    }
    return nullptr;
}

// QDialog::reject is not called, so the window stays open unless a handler ends it. While input is
// held the request is dropped, not kept for later.
void DialogWindow::reject() {
    if (!InputHeld()) {
        SendNotification(Window, IDCANCEL, BN_CLICKED);
    }
}

void DialogWindow::done(int result) {
    // Set before the base call, which hides the dialog and emits finished, so that whatever runs
    // from there already sees the dialog as ended.
    Ended = true;
    QDialog::done(result);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            for (const DialogControl& control : Controls) {
                if (control.Widget == widget) {
                    NoteControlFocus(Window, control.Handle);
                    break;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    // Enter with no default button is OK, as on the system the dialogs were designed for.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // A default button is left to QDialog, which clicks it. A control whose widget has gone
        // yields null here and is passed over.
        for (const DialogControl& control : Controls) {
            auto* button = qobject_cast<QPushButton*>(control.Widget.data());
            if (button != nullptr && button->isDefault()) {
                QDialog::keyPressEvent(event);
                return;
            }
        }
        if (!InputHeld()) {
            ChooseOk(Window);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* shown = screen();
    // Spontaneous show events come from the window system, such as a restore; only a show by the
    // program moves the dialog.
    if (event->spontaneous() || shown == nullptr) {
        return;
    }
    const QRect area = shown->availableGeometry();
    const QRect frame = frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1919, a frame 400
    // wide at 1700 moves to 1520. A frame wider than the area gets its left edge at the area's
    // left, because the outer max wins.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top()) {
        move(x, y);
    }
}

DialogWindow* DialogWindowOf(HWND dialog) {
    WindowRecord* record = LookupWindow(dialog);
    if (record == nullptr || record->Kind != WindowKind::Dialog) {
        return nullptr;
    }
    return dynamic_cast<DialogWindow*>(record->Outer.data());
}

void ChooseOk(HWND dialog) {
    DialogWindow* window = DialogWindowOf(dialog);
    const DialogControl* focused =
        window != nullptr ? window->ControlOf(window->FocusedControl) : nullptr;
    // The value being typed counts: the box validates it as if the focus had left it.
    if (focused != nullptr && focused->Kind == ControlKind::Edit) {
        SendNotification(dialog, focused->Id, EN_KILLFOCUS);
    }
    // The EN_KILLFOCUS handler may have ended the dialog; IDOK then has no window to go to.
    if (LookupWindow(dialog) != nullptr) {
        SendNotification(dialog, IDOK, BN_CLICKED);
    }
}

void NoteControlFocus(HWND dialog, HWND control) {
    DialogWindow* window = DialogWindowOf(dialog);
    if (window == nullptr || window->FocusedControl == control) {
        return;
    }
    const DialogControl* left = window->ControlOf(window->FocusedControl);
    // Recorded before the notification: if its handler moves the focus again, the nested call
    // starts from the new control and the same edit is not notified twice. While input is held the
    // move is still recorded, but EN_KILLFOCUS is not sent.
    window->FocusedControl = control;
    if (left != nullptr && left->Kind == ControlKind::Edit && !InputHeld()) {
        SendNotification(dialog, left->Id, EN_KILLFOCUS);
    }
}

DialogWindow* MakeDialogWindow(TDialog* dialog, std::string& error) {
    // Looked up before StartWindow, so a missing template leaves no window record behind.
    const DialogResource* resource = LayerResources().FindDialog(dialog->ResourceName());
    if (resource == nullptr) {
        error =
            "The dialog \"" + dialog->ResourceName() + "\" is not among the program's resources.";
        return nullptr;
    }
    const HWND ownerHandle = dialog->Parent != nullptr ? dialog->Parent->HWindow : 0;
    WindowRecord* owner = LookupWindow(ownerHandle);
    QWidget* ownerWidget = nullptr;
    if (owner != nullptr && owner->Outer != nullptr) {
        ownerWidget = owner->Outer->window();
    }
    WindowRecord& record =
        StartWindow(dialog, WindowKind::Dialog, owner != nullptr ? ownerHandle : 0);
    auto* window = new DialogWindow(record.Handle, ownerWidget);
    // DialogWindowOf finds the window only through Outer, so it is set before the controls are
    // made.
    record.Outer = window;
    record.Client = window;
    // The Qt parent is the owner's top-level window, but placement goes by the owner's client
    // area, or its outer widget if it has none.
    LayOutDialog(window, *resource,
                 owner != nullptr
                     ? (owner->Client != nullptr ? owner->Client.data() : owner->Outer.data())
                     : nullptr);
    return window;
}

bool CreateModelessDialog(TDialog* dialog, std::string& error) {
    dialog->IsModal = false;
    DialogWindow* window = MakeDialogWindow(dialog, error);
    if (window == nullptr) {
        return false;
    }
    // Copied because the dialog may end during WM_INITDIALOG; the plain number can still be looked
    // up afterwards.
    const HWND handle = dialog->HWindow;
    window->setModal(false);
    SendToWindow(handle, WM_INITDIALOG, 0, 0);
    if (LookupWindow(handle) == nullptr) {
        return true; // the dialog ended itself while it was set up
    }
    const DialogResource* resource = LayerResources().FindDialog(dialog->ResourceName());
    // Without WS_VISIBLE the dialog exists but stays hidden, and creation still counts as a
    // success.
    if (resource != nullptr && (resource->Style & WS_VISIBLE) != 0) {
        window->show();
    }
    return true;
}
