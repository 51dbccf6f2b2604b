#pragma once

// Inside the platform layer: what the layer keeps for each window handle, and the registry
// that finds it. Handles are numbered from a counter and never reused.

#include "platform/device_surface.h"
#include "platform/win_api.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class TWindowsObject;

struct WindowRecord {
    HWND Handle = 0;
    TWindowsObject* Object = nullptr; // null for a window with no interface object
    QPointer<QWidget> Presenter;      // the widget that shows the client area
    QPointer<QWidget> Outer;          // the widget the window is as a whole

    DeviceSurface Surface; // client size in device pixels
    HPALETTE Palette = 0;

    // Changed since last presented, in device pixels.
    RECT Dirty{0, 0, 0, 0};
    // Needs Paint, in device pixels; Erase: clear it with the background first.
    RECT Invalid{0, 0, 0, 0};
    bool Erase = false;
    COLORREF Background = 0xFFFFFF;
};

// Registers a new window and returns its record (owned by the registry).
WindowRecord& RegisterWindow(TWindowsObject* object);
// Forgets the window; its handle then is no window.
void UnregisterWindow(HWND window);
// The record of a handle, or null.
WindowRecord* LookupWindow(HWND window);
// Runs the action for every registered window, in creation order.
void ForEachWindow(const std::function<void(WindowRecord&)>& action);
int WindowCount();

// Rectangle helpers in the platform's convention (right and bottom excluded).
bool IsRectEmpty(const RECT& rect);
// The smallest rectangle holding both; an empty one adds nothing.
RECT UnionRect(const RECT& a, const RECT& b);
RECT IntersectRect(const RECT& a, const RECT& b);
