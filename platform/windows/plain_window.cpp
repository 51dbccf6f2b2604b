/*
 * Creates the widget of a plain TWindow: a child surface when the parent has a client area,
 * otherwise a top-level window. The window's record is filled before FinishCreate runs, and the
 * widget is shown only if that succeeds.
 */
#include "platform/windows/plain_window.h"

#include "platform/windows/cursors.h"
#include "platform/windows/window_creation.h"
#include "platform/windows/window_lifetime.h"

#include <QCloseEvent>

PlainWindow::PlainWindow(HWND window) : ClientArea(window, nullptr) {}

void PlainWindow::closeEvent(QCloseEvent* event) {
    // An accepted close event would make Qt hide the widget at once; ignoring it leaves the
    // outcome to RequestClose.
    event->ignore();
    RequestClose(Window);
}

bool CreatePlainWindow(TWindow* window, std::string& error) {
    WindowRecord* parent =
        window->Parent != nullptr ? LookupWindow(window->Parent->HWindow) : nullptr;
    const WNDCLASS windowClass = WindowClassOf(window);
    WindowRecord& record =
        StartWindow(window, WindowKind::Plain, parent != nullptr ? parent->Handle : 0);
    const HWND handle = record.Handle;
    ClientArea* widget = nullptr;
    if (parent != nullptr && parent->Client != nullptr) {
        widget = new ClientArea(handle, parent->Client);
    } else {
        widget = new PlainWindow(handle);
    }
    record.Outer = widget;
    record.Client = widget;
    record.Presenter = widget;
    record.Class = windowClass;
    widget->setWindowTitle(QString::fromStdString(window->Title));
    if (windowClass.hIcon != nullptr) {
        widget->setWindowIcon(windowClass.hIcon->Icon);
    }
    const TWindowAttr& attr = window->Attr;
    // Width and height fall back separately, to 320 and 240 taken unconverted. A position needs
    // both coordinates: X = 10 with Y at CW_USEDEFAULT moves nothing.
    widget->resize(attr.W == CW_USEDEFAULT ? 320 : LogicalFromProgram(attr.W),
                   attr.H == CW_USEDEFAULT ? 240 : LogicalFromProgram(attr.H));
    if (attr.X != CW_USEDEFAULT && attr.Y != CW_USEDEFAULT) {
        widget->move(LogicalFromProgram(attr.X), LogicalFromProgram(attr.Y));
    }
    if (!FinishCreate(handle, error)) {
        return false;
    }
    widget->show();
    return true;
}
