/*
 * Translates between the device pixels that callers use and the logical pixels of Qt's widget
 * geometry, using the outer widget's own pixel ratio. Both calls need a living outer widget.
 */
#include "platform/windows/window_registry.h"

#include <QWidget>
#include <cmath>

namespace {

// Device pixels of the window's screen from Qt's logical ones, and back.
int DeviceFromLogical(const QWidget* widget, int logical) {
    return static_cast<int>(std::lround(logical * widget->devicePixelRatioF()));
}
int LogicalFromDevice(const QWidget* widget, int device) {
    return static_cast<int>(std::lround(device / widget->devicePixelRatioF()));
}

} // namespace

void GetWindowRect(HWND window, RECT* rect) {
    *rect = {0, 0, 0, 0};
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Outer == nullptr) {
        return;
    }
    const QWidget* outer = record->Outer;
    // The far edges are left plus width and top plus height, because QRect::right() is one less.
    // Left 10 and width 100 at ratio 1.5 give 15 and 165.
    const QRect area = outer->geometry();
    *rect = {DeviceFromLogical(outer, area.left()), DeviceFromLogical(outer, area.top()),
             DeviceFromLogical(outer, area.left() + area.width()),
             DeviceFromLogical(outer, area.top() + area.height())};
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Outer == nullptr || width < 0 || height < 0) {
        return FALSE;
    }
    QWidget* outer = record->Outer;
    // Sizes are rounded to whole logical pixels: width 100 at ratio 1.5 is set as 67, which
    // GetWindowRect reports as 101 when left is 0.
    outer->setGeometry(LogicalFromDevice(outer, x), LogicalFromDevice(outer, y),
                       LogicalFromDevice(outer, width), LogicalFromDevice(outer, height));
    return TRUE;
}
