#pragma once

// Inside the platform layer: showing changed parts of window surfaces. Marking is cheap (it
// runs for every plotted point); the widgets are updated later, from the event loop or from
// the busy section's refresh.

#include "platform/window_record.h"

// True while a present of the marked windows is queued.
extern bool PresentQueued;
void QueuePresent();

inline void MarkPresentDue(WindowRecord& record, const RECT& area) {
    record.Dirty = UnionRect(record.Dirty, area);
    if (!PresentQueued) {
        QueuePresent();
    }
}

// Asks every window with changed pixels to show them; Now: before returning.
void PresentDueWindows(bool now);

// A rectangle of device pixels as the widget's logical coordinates, rounded outwards.
QRect LogicalRect(const RECT& area, qreal devicePixelRatio);
