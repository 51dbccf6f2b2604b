/*
 * Turns the marks in window records into updates of their widgets. QueuePresent posts one pass to
 * the event loop, and PresentDueWindows paints what is invalid, then hands each visible presenter
 * its changed area and clears the mark.
 */
#include "platform/window_presenting.h"

#include "platform/message_dispatch.h"
#include "platform/window_paint.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cmath>

bool PresentQueued = false;

void QueuePresent() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return; // nothing shows anything yet; the marks wait in the records
    }
    PresentQueued = true;
    QMetaObject::invokeMethod(
        application, [] { PresentDueWindows(false); }, Qt::QueuedConnection);
}

// At a ratio of 1.5, device columns 10 to 20 become 6.67 to 13.33, rounded to 6 and 14: a width of
// 8 that covers each touched pixel.
QRect LogicalRect(const RECT& area, qreal devicePixelRatio) {
    const int left = static_cast<int>(std::floor(area.left / devicePixelRatio));
    const int top = static_cast<int>(std::floor(area.top / devicePixelRatio));
    const int right = static_cast<int>(std::ceil(area.right / devicePixelRatio));
    const int bottom = static_cast<int>(std::ceil(area.bottom / devicePixelRatio));
    return QRect(left, top, right - left, bottom - top);
}

void PresentDueWindows(bool now) {
    // Cleared before painting, so that marks made from here on can queue another pass.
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
        // A mark may reach past the surface, for instance after the window shrank, so it is cut to
        // the present size.
        const RECT due = IntersectRect(record.Dirty, whole);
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
