#pragma once

// Inside the platform layer: what the layer keeps for each window handle, and the registry
// that finds it. Handles are numbered from a counter and never reused.

#include "platform/drawing/device_surface.h"
#include "platform/win_api.h"
#include "platform/windows/rectangles.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class TWindowsObject;

enum class WindowKind { Frame, MdiClient, MdiChild, Plain, Dialog, Control };

struct WindowRecord {
    HWND Handle = 0;
    TWindowsObject* Object = nullptr; // null for a control
    WindowKind Kind = WindowKind::Plain;
    HWND Owner = 0; // destroyed with this window (the MDI client, a dialog's parent)

    QPointer<QWidget> Outer;     // the window as a whole (main window, sub-window, dialog)
    QPointer<QWidget> Client;    // its client area, which GetClientRect measures
    QPointer<QWidget> Presenter; // the widget that shows the surface; null when none does
    WNDCLASS Class{};
    int ControlId = 0;
    HCURSOR Cursor = 0; // shown over the client area, as WM_SETCURSOR last set it

    DeviceSurface Surface; // client size in device pixels
    HPALETTE Palette = 0;

    // Changed since last presented, in device pixels.
    RECT Dirty{0, 0, 0, 0};
    // Needs Paint, in device pixels; Erase: clear it with the background first.
    RECT Invalid{0, 0, 0, 0};
    bool Erase = false;

    // Held while a handler works, done afterwards.
    bool ResizeDue = false;
    bool Destroying = false;
};

// Registers a new window and returns its record (owned by the registry).
WindowRecord& RegisterWindow(TWindowsObject* object, WindowKind kind);
// Forgets the window; its handle then is no window.
void UnregisterWindow(HWND window);
// The record of a handle, or null.
WindowRecord* LookupWindow(HWND window);
// Runs the action for every registered window, in creation order.
void ForEachWindow(const std::function<void(WindowRecord&)>& action);
int WindowCount();
// The widgets that make up a window carry its handle under this property.
inline constexpr const char* WindowHandleProperty = "vortiluxWindow";
void TagWidget(QWidget* widget, HWND window);
// The window whose widgets hold this one (the nearest registered ancestor), or 0.
HWND WindowOfWidget(const QWidget* widget);
