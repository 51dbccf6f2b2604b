/*
 * Moves changes to the screen through two marks in each record: Invalid, which Paint must redo,
 * and Dirty, which the widget must show. Marking either one queues PresentDueWindows, which paints
 * first and then passes the dirty areas to the widgets. PresentQueued is shared by all windows, so
 * a burst of marks costs one queued call.
 */
#include "platform/windows/window_painting.h"

#include "platform/drawing/device_contexts.h"
#include "platform/owl.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/system_colors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cmath>
#include <vector>

namespace {

// Without a brush the old pixels stay. A system colour is written straight into the surface, so
// the area must already be clipped to it, as PaintWindow does, and must be marked for presenting
// here.
void EraseArea(WindowRecord& record, HDC dc, const RECT& area) {
    const HBRUSH brush = record.Class.hbrBackground;
    if (brush == 0) {
        return;
    }
    if (SystemColorIndex(brush) >= 0) {
        const COLORREF color = BackgroundValue(record);
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                record.Surface.At(x, y) = color;
            }
        }
        MarkPresentDue(record, area);
        return;
    }
    FillRect(dc, &area, brush);
}

void PaintWindow(HWND window) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr) {
        return;
    }
    // Clipped again because the surface may have changed size since the area was marked.
    const RECT area =
        IntersectRect(record->Invalid, RECT{0, 0, record->Surface.Width, record->Surface.Height});
    const bool erase = record->Erase;
    // Both marks are cleared before Paint runs, so an area that Paint itself invalidates survives
    // for the next pass.
    record->Invalid = {0, 0, 0, 0};
    record->Erase = false;
    auto* object = dynamic_cast<TWindow*>(record->Object);
    if (IsRectEmpty(area) || object == nullptr) {
        return;
    }
    HDC dc = MakeWindowDC(window);
    if (dc == 0) {
        return;
    }
    SetWindowDCClip(dc, area);
    if (erase) {
        EraseArea(*record, dc, area);
    }
    PAINTSTRUCT paint{dc, FALSE, area};
    {
        HandlerScope scope;
        object->Paint(dc, paint);
    }
    ReleaseDC(window, dc);
}

} // namespace

COLORREF BackgroundValue(const WindowRecord& record) {
    const HBRUSH brush = record.Class.hbrBackground;
    const int systemColor = SystemColorIndex(brush);
    if (systemColor >= 0) {
        return SystemColor(systemColor);
    }
    // A hollow or unknown brush has no colour to give, so the window colour stands in.
    if (BrushObject* object = FindBrush(brush); object != nullptr && !object->Hollow) {
        return object->Color;
    }
    return SystemColor(COLOR_WINDOW);
}

void InvalidateArea(WindowRecord& record, const RECT& area, bool erase) {
    const RECT clipped =
        IntersectRect(area, RECT{0, 0, record.Surface.Width, record.Surface.Height});
    if (IsRectEmpty(clipped)) {
        return;
    }
    // One rectangle holds all the marks: {0,0,10,10} and {50,50,60,60} become {0,0,60,60}. Erase
    // is sticky too, so one request to erase applies to the whole union.
    record.Invalid = UnionRect(record.Invalid, clipped);
    record.Erase = record.Erase || erase;
    if (!PresentQueued) {
        QueuePresent();
    }
}

void PaintInvalidWindows() {
    std::vector<HWND> due;
    ForEachWindow([&due](WindowRecord& record) {
        if (!IsRectEmpty(record.Invalid)) {
            due.push_back(record.Handle);
        }
    });
    // PaintWindow looks the handle up again, so a window destroyed by an earlier Paint is skipped.
    // One first invalidated during this loop waits for the next present.
    for (HWND window : due) {
        PaintWindow(window);
    }
}

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr) {
        return;
    }
    InvalidateArea(*record,
                   rect != nullptr ? *rect
                                   : RECT{0, 0, record->Surface.Width, record->Surface.Height},
                   erase != FALSE);
}

void GetClientRect(HWND window, RECT* rect) {
    *rect = {0, 0, 0, 0};
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr) {
        return;
    }
    if (record->Presenter != nullptr) {
        *rect = {0, 0, record->Surface.Width, record->Surface.Height};
        return;
    }
    if (QWidget* client =
            record->Client != nullptr ? record->Client.data() : record->Outer.data()) {
        // Without a presenter the size comes from the widget in logical pixels: a width of 333 at
        // ratio 1.5 is 499.5, rounded to 500.
        const qreal ratio = client->devicePixelRatioF();
        *rect = {0, 0, static_cast<int>(std::lround(client->width() * ratio)),
                 static_cast<int>(std::lround(client->height() * ratio))};
    }
}

bool PresentQueued = false;

void QueuePresent() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return; // nothing shows anything yet; the marks wait in the records
    }
    // Set only once an application exists; otherwise it stays false and a later mark tries again.
    PresentQueued = true;
    QMetaObject::invokeMethod(
        application, [] { PresentDueWindows(false); }, Qt::QueuedConnection);
}

QRect LogicalRect(const RECT& area, qreal devicePixelRatio) {
    // At ratio 1.5, device columns 10 to 20 become logical 6 to 14, which cover device 9 to 21.
    // Rounding to nearest could leave an edge unshown.
    const int left = static_cast<int>(std::floor(area.left / devicePixelRatio));
    const int top = static_cast<int>(std::floor(area.top / devicePixelRatio));
    const int right = static_cast<int>(std::ceil(area.right / devicePixelRatio));
    const int bottom = static_cast<int>(std::ceil(area.bottom / devicePixelRatio));
    return QRect(left, top, right - left, bottom - top);
}

void PresentDueWindows(bool now) {
    // Cleared first, so that marks made while painting can queue another present.
    PresentQueued = false;
    // Paint is a message to the program: never while a handler works.
    if (InputHeld()) {
        bool paintDue = false;
        ForEachWindow([&paintDue](WindowRecord& record) {
            paintDue = paintDue || !IsRectEmpty(record.Invalid);
        });
        if (paintDue) {
            CatchUpLater();
        }
    } else {
        PaintInvalidWindows();
    }
    ForEachWindow([now](WindowRecord& record) {
        const RECT whole{0, 0, record.Surface.Width, record.Surface.Height};
        const RECT due = IntersectRect(record.Dirty, whole);
        // Dropped even when the presenter is hidden, as Qt paints a widget when it becomes
        // visible.
        record.Dirty = {0, 0, 0, 0};
        QWidget* presenter = record.Presenter;
        if (IsRectEmpty(due) || presenter == nullptr || !presenter->isVisible()) {
            return;
        }
        const QRect area = LogicalRect(due, presenter->devicePixelRatioF());
        if (now) {
            presenter->repaint(area);
        } else {
            presenter->update(area);
        }
    });
}
