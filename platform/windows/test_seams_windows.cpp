/*
 * Lets tests drive windows and dialogs and read back what they show. Input calls look up the
 * window or control, quietly do nothing when it is missing or can't take the input, and otherwise
 * act through Qt events, widget calls or the layer's own message queue. Work that is only queued,
 * such as a posted key message or a repaint, is carried out by ProcessPendingMessages, so a test
 * calls that before it looks at the result. The reading calls return a neutral value when the
 * window or control isn't there.
 */
#include "platform/drawing/gdi_objects.h"
#include "platform/drawing/presenting.h"
#include "platform/drawing/window_surfaces.h"
#include "platform/test_seams.h"
#include "platform/windows/catch_up.h"
#include "platform/windows/cursors.h"
#include "platform/windows/dialog_controls.h"
#include "platform/windows/dialog_window.h"
#include "platform/windows/file_drops.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/menus.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/timers.h"
#include "platform/windows/window_painting.h"
#include "platform/windows/window_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>

namespace {

// Null both for a handle that is no dialog and for an id the dialog doesn't have. Callers must
// still test the control's Widget, which can be null on its own.
const DialogControl* FindControl(HWND dialog, int controlId) {
    DialogWindow* window = DialogWindowOf(dialog);
    return window != nullptr ? window->Control(controlId) : nullptr;
}

// Work is left while messages are queued, a present is due, or a window has a non-empty Invalid or
// Dirty rectangle.
bool Pending() {
    if (QueuedMessageCount() > 0 || PresentQueued) {
        return true;
    }
    bool invalid = false;
    ForEachWindow([&invalid](WindowRecord& record) {
        invalid = invalid || !IsRectEmpty(record.Invalid) || !IsRectEmpty(record.Dirty);
    });
    return invalid;
}

// The buttons held between calls of MouseInput, so that a move after a press is seen as a drag.
// One value serves all windows, and a press stays in force until a WM_LBUTTONUP is played.
Qt::MouseButtons SeamButtons = Qt::NoButton;

} // namespace

void TestSeams::SetTimerFailure(bool fail) {
    SetTimerFailing(fail);
}

void TestSeams::PostKeyMessage(HWND window, UINT message, WPARAM virtualKey) {
    // Goes straight into the layer's queue without a Qt event. The parameter 1 is a repeat count
    // of one, with the bit for a key already down clear.
    QueueMessage(MSG{window, message, virtualKey, 1});
}

void TestSeams::SetPeekHook(std::function<void()> action) {
    PeekHook = std::move(action);
}

void TestSeams::ProcessPendingMessages() {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    // Bounded: a window that keeps invalidating itself must not hang a test.
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents can leave objects given to deleteLater alive, so their deletion is forced
        // here; otherwise closed windows could linger.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Catching up is skipped while a handler runs or input is held, as when this is called
        // from inside a handler.
        if (!HandlerRunning() && !InputHeld()) {
            RunCatchUp();
        }
        if (!Pending()) {
            // The last catch-up may have posted more Qt events, so they get one more pass before
            // returning.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return;
        }
    }
}

COLORREF TestSeams::SurfaceDeviceValue(HWND window, int x, int y) {
    DeviceSurface* surface = WindowSurface(window);
    // 0 also answers a missing surface or a point outside it, so a caller can't tell these from a
    // pixel that holds 0.
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->Width || y >= surface->Height) {
        return 0;
    }
    return surface->At(x, y);
}

uint32_t TestSeams::SurfacePresentedColor(HWND window, int x, int y) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr) {
        return 0;
    }
    // What the widget paints, when it is shown; else what it would paint.
    if (QWidget* presenter = record->Presenter; presenter != nullptr && presenter->isVisible()) {
        // Grabbing makes the widget paint itself into an image, so the answer includes its own
        // painting code. The point counts pixels of that image, which at a device ratio of 2 has
        // twice the widget's width and height.
        const QImage image = presenter->grab().toImage();
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) {
            // Drops the alpha byte: 0xFF336699 becomes 0x336699, red in the high byte.
            return image.pixel(x, y) & 0xFFFFFF;
        }
        return 0;
    }
    return PresentedColor(SurfaceDeviceValue(window, x, y), record->Palette);
}

void TestSeams::RouteMenuCommand(TMDIFrame* frame, UINT commandId) {
    if (frame == nullptr || LookupWindow(frame->HWindow) == nullptr) {
        return;
    }
    HMENU menu = GetMenu(frame->HWindow);
    if (menu != nullptr) {
        auto found = menu->Items.find(commandId);
        if (found != menu->Items.end() && found->second.Action != nullptr) {
            found->second.Action->trigger(); // as a click on the item: disabled ones do nothing
            return;
        }
    }
    // A command with no menu item, or whose item has no action, goes straight to the routing, with
    // no enabled state to stop it.
    RouteCommand(frame->HWindow, commandId);
}

TWindowsObject* TestSeams::ObjectOf(HWND window) {
    WindowRecord* record = LookupWindow(window);
    return record != nullptr ? record->Object : nullptr;
}

bool TestSeams::IsMenuItemChecked(HMENU menu, UINT commandId) {
    if (menu == nullptr) {
        return false;
    }
    auto found = menu->Items.find(commandId);
    if (found == menu->Items.end()) {
        return false;
    }
    const QAction* action = found->second.Action;
    // A live action holds the true state; the stored flag counts only for an item that has none.
    return action != nullptr ? action->isChecked() : found->second.Checked;
}

bool TestSeams::IsMenuItemEnabled(HMENU menu, UINT commandId) {
    if (menu == nullptr) {
        return false;
    }
    auto found = menu->Items.find(commandId);
    // Unlike the check mark, there is no stored state to fall back on: an item without an action
    // counts as disabled.
    return found != menu->Items.end() && found->second.Action != nullptr &&
           found->second.Action->isEnabled();
}

void TestSeams::FocusControl(HWND dialog, int controlId) {
    const DialogControl* control = FindControl(dialog, controlId);
    // A control that can't take the focus is left out altogether, so the dialog isn't told of a
    // focus change either.
    if (control == nullptr || control->Widget == nullptr || !control->Widget->isEnabled() ||
        control->Widget->focusPolicy() == Qt::NoFocus) {
        return;
    }
    // Noted first, so that the outcome does not hang on whether the platform delivers the
    // focus event (the offscreen one may not).
    NoteControlFocus(dialog, control->Handle);
    control->Widget->setFocus(Qt::OtherFocusReason);
}

void TestSeams::TypeIntoControl(HWND dialog, int controlId, const std::string& text) {
    const DialogControl* control = FindControl(dialog, controlId);
    if (control == nullptr || control->Widget == nullptr || !control->Widget->isEnabled()) {
        return;
    }
    FocusControl(dialog, controlId);
    if (auto* edit = qobject_cast<QLineEdit*>(control->Widget.data())) {
        // With the old text selected, the first key replaces it: typing "12" over "7" gives "1",
        // then "12". Sending one key at a time lets validators and change signals run as they do
        // for a user.
        edit->selectAll();
        for (char c : text) {
            const QString character(QChar::fromLatin1(c));
            // Key code 0 names no key; the line edit inserts the character from the event's text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
            QCoreApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
            QCoreApplication::sendEvent(edit, &release);
        }
        // Without characters there is no key to replace the selection, so it is deleted here and
        // the field ends up empty.
        if (text.empty()) {
            edit->del();
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(control->Widget.data());
               combo != nullptr && combo->isEditable()) {
        // An editable combo box gets the whole text at once; one that isn't editable is left
        // unchanged.
        combo->setEditText(QString::fromLatin1(text.c_str()));
    }
}

void TestSeams::ClickControl(HWND dialog, int controlId) {
    const DialogControl* control = FindControl(dialog, controlId);
    auto* button =
        control != nullptr ? qobject_cast<QAbstractButton*>(control->Widget.data()) : nullptr;
    // Tested before the focus moves, so a click on a disabled button changes nothing at all.
    if (button == nullptr || !button->isEnabled()) {
        return;
    }
    FocusControl(dialog, controlId); // a click takes the focus first
    button->click();
}

void TestSeams::SelectComboItem(HWND dialog, int controlId, int index) {
    const DialogControl* control = FindControl(dialog, controlId);
    auto* combo = control != nullptr ? qobject_cast<QComboBox*>(control->Widget.data()) : nullptr;
    if (combo == nullptr || !combo->isEnabled() || index < 0 || index >= combo->count()) {
        return;
    }
    FocusControl(dialog, controlId);
    combo->setCurrentIndex(index);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a user's choice. Emitted by hand,
    // it also comes when the index is the one already chosen, where currentIndexChanged stays
    // silent.
    emit combo->activated(index); // what choosing it from the open list signals
}

std::string TestSeams::ControlText(HWND dialog, int controlId) {
    return DialogControlText(dialog, controlId).toStdString();
}

bool TestSeams::IsControlEnabled(HWND dialog, int controlId) {
    const DialogControl* control = FindControl(dialog, controlId);
    return control != nullptr && control->Widget != nullptr && control->Widget->isEnabled();
}

LRESULT TestSeams::SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The leading :: is needed: without it the name would find this member and call itself without
    // end.
    return ::SendToWindow(window, message, wParam, lParam);
}

TestSeams::DialogLook TestSeams::LookOfDialog(HWND dialog) {
    DialogLook look;
    DialogWindow* window = DialogWindowOf(dialog);
    if (window == nullptr) {
        return look;
    }
    look.Shown = window->isVisible();
    look.Caption = window->windowTitle().toStdString();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Label texts are joined with no separator, so "Save" and "changes?" read as
        // "Savechanges?".
        look.Text += label->text().toStdString();
    }
    return look;
}

void TestSeams::CloseWindow(HWND window) {
    WindowRecord* record = LookupWindow(window);
    if (record != nullptr && record->Outer != nullptr) {
        // close() asks through a close event, so the window may refuse and stay open.
        record->Outer->close();
    }
}

void TestSeams::MouseInput(HWND window, UINT message, int x, int y) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Presenter == nullptr) {
        return;
    }
    QWidget* presenter = record->Presenter;
    // Device pixels become Qt's units: at ratio 1.5, x = 150 becomes 100. The event then goes
    // directly to the presenter, whatever widget lies over it.
    const qreal ratio = presenter->devicePixelRatioF();
    const QPointF local(x / ratio, y / ratio);
    const QPointF global = presenter->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (message == WM_LBUTTONDOWN) {
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        SeamButtons |= Qt::LeftButton;
    } else if (message == WM_LBUTTONUP) {
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        // Cleared before the event is built, because Qt's button state on a release no longer
        // includes the released button.
        SeamButtons &= ~Qt::MouseButtons(Qt::LeftButton);
    }
    QMouseEvent event(type, local, local, global, button, SeamButtons, Qt::NoModifier);
    QCoreApplication::sendEvent(presenter, &event);
}

HCURSOR TestSeams::CursorShownOver(HWND window) {
    // A cursor set for everywhere wins over the window's own.
    if (CursorSetEverywhere()) {
        return CurrentCursor();
    }
    WindowRecord* record = LookupWindow(window);
    return record != nullptr ? record->Cursor : 0;
}

TestSeams::LiveObjects TestSeams::CountLiveObjects() {
    // Read once, so that the figures taken from it belong to the same moment.
    const GdiCounts gdi = GdiLiveCounts();
    LiveObjects live;
    live.Windows = WindowCount();
    live.DeviceContexts = gdi.DeviceContexts;
    live.Bitmaps = gdi.Bitmaps;
    live.Brushes = gdi.Brushes;
    live.Palettes = gdi.Palettes;
    live.Timers = LiveTimerCount();
    live.LocalBlocks = gdi.LocalBlocks;
    live.Drops = LiveDropCount();
    return live;
}
