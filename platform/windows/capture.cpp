#include "platform/windows/capture.h"

#include "platform/windows/window_registry.h"

#include <QApplication>

namespace {

HWND Captured = 0;
QPointer<QWidget> Grabbed; // grabbed explicitly: no button held the implicit grab

void ReleaseGrab() {
    if (Grabbed != nullptr) {
        Grabbed->releaseMouse();
        Grabbed = nullptr;
    }
}

} // namespace

HWND CaptureWindow() {
    if (Captured != 0 && LookupWindow(Captured) == nullptr) {
        Captured = 0;
    }
    return Captured;
}

void ForgetCaptureOf(HWND window) {
    if (Captured == window) {
        ReleaseGrab();
        Captured = 0;
    }
}

HWND SetCapture(HWND window) {
    const HWND previous = CaptureWindow();
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr) {
        return previous;
    }
    ReleaseGrab();
    Captured = window;
    // A button held down already sends every move to the widget it went down in; without one,
    // the widget grabs the mouse.
    QWidget* presenter = record->Presenter;
    if (presenter != nullptr && QApplication::mouseButtons() == Qt::NoButton &&
        presenter->isVisible()) {
        presenter->grabMouse();
        Grabbed = presenter;
    }
    return previous;
}

void ReleaseCapture() {
    ReleaseGrab();
    Captured = 0;
}
