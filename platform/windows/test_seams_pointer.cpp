/*
 * Plays pointer input through the top-level native window, so that Qt itself picks the widget that
 * receives it.
 */
#include "platform/test_seams.h"
#include "platform/windows/window_registry.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

void TestSeams::PointerInput(HWND window, UINT message, int x, int y) {
    WindowRecord* record = LookupWindow(window);
    QWidget* widget = record != nullptr ? record->Presenter.data() : nullptr;
    QWindow* top = widget != nullptr ? widget->window()->windowHandle() : nullptr;
    if (top == nullptr) {
        return;
    }
    // The point comes in device pixels: at ratio 2, x = 100 becomes 50 before it is mapped to the
    // top-level window.
    const qreal ratio = widget->devicePixelRatioF();
    const QPoint at = widget->mapTo(widget->window(), QPointF(x / ratio, y / ratio).toPoint());
    switch (message) {
    case WM_LBUTTONDOWN:
        QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, at);
        break;
    case WM_LBUTTONUP:
        QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, at);
        break;
    // Any other message counts as a move.
    default:
        QTest::mouseMove(top, at);
        break;
    }
}
