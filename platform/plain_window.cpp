/*
 * Builds a window that stands outside any MDI frame. It opens a record for the window, attaches a
 * widget to that record, applies the title, icon, size and position asked for, and shows the
 * widget only once FinishCreate has succeeded.
 */
#include "platform/message_dispatch.h"
#include "platform/user_cursor.h"
#include "platform/window_kinds.h"
#include "platform/window_widgets.h"

// A TWindow without an MDI frame as parent: a top-level window of its own, or a child window
// inside its parent's client area.
bool CreatePlainWindow(TWindow* window, std::string& error) {
    WindowRecord* parent =
        window->Parent != nullptr ? LookupWindow(window->Parent->HWindow) : nullptr;
    const WNDCLASS windowClass = WindowClassOf(window);
    WindowRecord& record =
        StartWindow(window, WindowKind::Plain, parent != nullptr ? parent->Handle : 0);
    const HWND handle = record.Handle;
    ClientArea* widget = nullptr;
    // A parent whose record has no client area still lends its handle to the new record, but the
    // widget is then a top-level PlainWindow.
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
    widget->resize(attr.W == CW_USEDEFAULT ? 320 : LogicalFromProgram(attr.W),
                   attr.H == CW_USEDEFAULT ? 240 : LogicalFromProgram(attr.H));
    // One CW_USEDEFAULT is enough to drop both coordinates, whereas width and height fall back
    // separately.
    if (attr.X != CW_USEDEFAULT && attr.Y != CW_USEDEFAULT) {
        widget->move(LogicalFromProgram(attr.X), LogicalFromProgram(attr.Y));
    }
    if (!FinishCreate(handle, error)) {
        return false;
    }
    widget->show();
    return true;
}
