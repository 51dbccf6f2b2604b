/*
 * Shows a window's device-pixel surface in a widget measured in logical pixels, and converts
 * between the two by the widget's pixel ratio in both directions. Painting goes from the surface
 * out to the screen; mouse and key events go the other way, as messages to the window's object.
 * Show, resize and screen changes all end in ApplyClientSize, which brings the surface to the
 * widget's size, invalidates and sends WM_SIZE. While input is held, mouse and key events are
 * dropped, but a resize is remembered in ResizeDue for the catch-up.
 */
#include "platform/windows/client_area.h"

#include "platform/drawing/presenting.h"
#include "platform/windows/capture.h"
#include "platform/windows/cursors.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/system_colors.h"
#include "platform/windows/virtual_keys.h"
#include "platform/windows/window_painting.h"
#include "platform/windows/window_registry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Positions left of or above the window, usual during a capture, are negative. The step through
// int16_t keeps their sign in the word: -3.2 floors to -4 and is sent as 0xFFFC.
WORD ClampToWord(double devicePixels) {
    const double clamped = std::clamp(std::floor(devicePixels), -32768.0, 32767.0);
    return static_cast<WORD>(static_cast<int16_t>(clamped));
}

// Qt reports the buttons as they stand after the event, so WM_LBUTTONDOWN carries MK_LBUTTON and
// WM_LBUTTONUP does not.
WPARAM MouseKeys(const QMouseEvent* event) {
    WPARAM keys = 0;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        keys |= MK_MBUTTON;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        keys |= MK_SHIFT;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        keys |= MK_CONTROL;
    }
    return keys;
}

void SetUpClientArea(QWidget* widget, HWND window) {
    TagWidget(widget, window);
    // With these two attributes Qt clears nothing before a paint, so paintEvent has to cover the
    // whole rectangle it is given.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is down, and the window would get no
    // WM_SETCURSOR or WM_MOUSEMOVE from a free pointer.
    widget->setMouseTracking(true);
    widget->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

ClientArea::ClientArea(HWND window, QWidget* parent) : QWidget(parent), Window(window) {
    SetUpClientArea(this, window);
}

bool ClientArea::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) {
        ApplyClientSize(Window); // a screen of another pixel ratio
    }
    return QWidget::event(event);
}

void ClientArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    WindowRecord* record = LookupWindow(Window);
    const QRect logical = event->rect();
    if (record == nullptr) {
        painter.fillRect(logical, palette().base());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const DeviceSurface& surface = record->Surface;
    // Rounded outwards so that a partly touched device pixel is included. right() is the last
    // pixel inside, hence the + 1: at ratio 1.5, logical columns 1 to 3 become device columns 1 up
    // to, but not including, 6.
    const RECT wanted{static_cast<int>(std::floor(logical.left() * ratio)),
                      static_cast<int>(std::floor(logical.top() * ratio)),
                      static_cast<int>(std::ceil((logical.right() + 1) * ratio)),
                      static_cast<int>(std::ceil((logical.bottom() + 1) * ratio))};
    const RECT area = IntersectRect(wanted, RECT{0, 0, surface.Width, surface.Height});
    if (!IsRectEmpty(area)) {
        QImage image = PresentedImage(surface, area, record->Palette);
        image.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(area.left / ratio, area.top / ratio), image);
    }
    // Beyond the surface (a resize that waits for the handler to return): the background.
    const QRegion covered(QRect(0, 0, static_cast<int>(std::floor(surface.Width / ratio)),
                                static_cast<int>(std::floor(surface.Height / ratio))));
    const QRegion rest = QRegion(logical) - covered;
    const COLORREF background = BackgroundValue(*record);
    // A COLORREF holds red in its lowest byte, then green, then blue.
    const QColor color(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
    for (const QRect& part : rest) {
        painter.fillRect(part, color);
    }
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyClientSize(Window);
}

void ClientArea::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ApplyClientSize(Window);
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SendMouse(WM_LBUTTONDOWN, event);
    }
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SendMouse(WM_LBUTTONUP, event);
    }
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    if (InputHeld()) {
        return;
    }
    // A captured mouse gets no WM_SETCURSOR. The cursor is asked for before the move is sent, and
    // SendMouse reads the capture afresh, in case that handler changed it.
    if (CaptureWindow() == 0) {
        SendSetCursor(Window);
    }
    SendMouse(WM_MOUSEMOVE, event);
}

void ClientArea::keyPressEvent(QKeyEvent* event) {
    if (!InputHeld()) {
        SendToWindow(Window, WM_KEYDOWN, VirtualKeyOf(event), KeyMessageLParam(event, false));
    }
}

void ClientArea::keyReleaseEvent(QKeyEvent* event) {
    if (!InputHeld()) {
        SendToWindow(Window, WM_KEYUP, VirtualKeyOf(event), KeyMessageLParam(event, true));
    }
}

void ClientArea::SendMouse(UINT message, QMouseEvent* event) {
    if (InputHeld()) {
        return;
    }
    // While the mouse is captured the capture window hears it, wherever the pointer is.
    const HWND target = CaptureWindow() != 0 ? CaptureWindow() : Window;
    WindowRecord* record = LookupWindow(target);
    if (record == nullptr || record->Presenter == nullptr) {
        return;
    }
    QWidget* presenter = record->Presenter;
    // The event's own position keeps the fractions of a logical pixel that a device pixel is.
    const QPointF local =
        presenter == this ? event->position() : presenter->mapFromGlobal(event->globalPosition());
    // The ratio is that of the window that gets the message, which under capture may be on another
    // screen than this widget.
    const qreal ratio = presenter->devicePixelRatioF();
    const LPARAM position =
        MAKELONG(ClampToWord(local.x() * ratio), ClampToWord(local.y() * ratio));
    SendToWindow(target, message, MouseKeys(event), position);
}

void ApplyClientSize(HWND window) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Presenter == nullptr || record->Destroying) {
        return;
    }
    if (InputHeld()) {
        record->ResizeDue = true;
        CatchUpLater();
        return;
    }
    // Cleared before WM_SIZE goes out, so that a resize arriving while its handler works can mark
    // the window again.
    record->ResizeDue = false;
    QWidget* presenter = record->Presenter;
    const qreal ratio = presenter->devicePixelRatioF();
    const int width = static_cast<int>(std::lround(presenter->width() * ratio));
    const int height = static_cast<int>(std::lround(presenter->height() * ratio));
    DeviceSurface& surface = record->Surface;
    // Several events may report one change, as a show after a resize does; only a real change of
    // size reaches the window as WM_SIZE.
    if (width == surface.Width && height == surface.Height) {
        return;
    }
    // surface is a reference, so the old size is read before Resize changes it.
    const int oldWidth = surface.Width;
    const int oldHeight = surface.Height;
    surface.Resize(width, height, BackgroundValue(*record));
    const UINT style = record->Class.style;
    const bool redrawAll = ((style & CS_HREDRAW) && width != oldWidth) ||
                           ((style & CS_VREDRAW) && height != oldHeight);
    if (redrawAll) {
        InvalidateArea(*record, RECT{0, 0, width, height}, true);
    } else {
        // Only the newly uncovered strips need painting. Growing from 100x50 to 120x60 invalidates
        // columns 100 to 119 over the full height and rows 50 to 59 over the full width.
        InvalidateArea(*record, RECT{oldWidth, 0, width, height}, true);
        InvalidateArea(*record, RECT{0, oldHeight, width, height}, true);
    }
    SendToWindow(window, WM_SIZE, 0, MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height)));
}
