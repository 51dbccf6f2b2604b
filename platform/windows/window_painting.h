#pragma once

// Inside the platform layer: how a window's surface reaches the screen. Paint redoes the
// invalid part of a surface, from the event loop and never while a handler works; presenting
// shows the changed part. Marking a change is cheap (it runs for every plotted point); the
// widgets are updated later, from the event loop or from the busy section's refresh.

#include "platform/windows/window_registry.h"

// The device value the class background erases with.
COLORREF BackgroundValue(const WindowRecord& record);
// Adds an area (device pixels) to what Paint must redo; Erase: clear it with the background.
void InvalidateArea(WindowRecord& record, const RECT& area, bool erase);
// Runs Paint for every window with an invalid area.
void PaintInvalidWindows();

// True while a present of the marked windows is queued.
extern bool PresentQueued;
void QueuePresent();

inline void MarkPresentDue(WindowRecord& record, const RECT& area) {
    record.Dirty = UnionRect(record.Dirty, area);
    if (!PresentQueued) {
        QueuePresent();
    }
}

// MarkPresentDue for the one pixel (x, y), without a call per pixel.
inline void MarkPixelPresentDue(WindowRecord& record, int x, int y) {
    RECT& dirty = record.Dirty;
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) {
        dirty = {x, y, x + 1, y + 1};
    } else {
        dirty.left = x < dirty.left ? x : dirty.left;
        dirty.top = y < dirty.top ? y : dirty.top;
        dirty.right = x >= dirty.right ? x + 1 : dirty.right;
        dirty.bottom = y >= dirty.bottom ? y + 1 : dirty.bottom;
    }
    if (!PresentQueued) {
        QueuePresent();
    }
}

// Paints what is invalid (unless a handler works), then asks every window with changed pixels
// to show them; Now: before returning.
void PresentDueWindows(bool now);

// A rectangle of device pixels as the widget's logical coordinates, rounded outwards.
QRect LogicalRect(const RECT& area, qreal devicePixelRatio);
