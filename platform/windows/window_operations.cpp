/*
 * Implements window calls of the Windows API on top of Qt widgets. Each finds the record by its
 * handle and acts on the outer widget; an unknown handle, or a widget already gone, changes
 * nothing. Controls and MDI children branch off where a plain widget call would not do.
 */
#include "platform/windows/dialog_controls.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/window_registry.h"

#include <QApplication>

namespace {

QString TextOf(const char* text) {
    return text != nullptr ? QString::fromLatin1(text) : QString();
}

} // namespace

void SetWindowText(HWND window, const char* text) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Outer == nullptr) {
        return;
    }
    // The object's Title follows the window's text, with null stored as an empty string.
    if (record->Object != nullptr) {
        record->Object->Title = text != nullptr ? text : "";
    }
    if (record->Kind == WindowKind::Control) {
        SetControlText(record->Outer, TextOf(text));
        return;
    }
    record->Outer->setWindowTitle(TextOf(text));
    if (record->Kind == WindowKind::MdiChild) {
        RefreshChildList(FrameOf(window));
    }
}

HWND SetActiveWindow(HWND window) {
    // Read before the activation, which would change the answer; 0 when the active widget belongs
    // to no registered window.
    const HWND previous = WindowOfWidget(QApplication::activeWindow());
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Outer == nullptr) {
        return previous;
    }
    if (record->Kind == WindowKind::MdiChild) {
        ActivateMdiChild(window);
        return previous;
    }
    QWidget* top = record->Outer->window();
    top->raise();
    top->activateWindow();
    return previous;
}

BOOL IsWindow(HWND window) {
    return LookupWindow(window) != nullptr ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Outer == nullptr) {
        return FALSE;
    }
    // The result describes the state before the call: disabling an enabled window gives FALSE,
    // enabling it again gives TRUE.
    const bool wasDisabled = !record->Outer->isEnabled();
    record->Outer->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}
