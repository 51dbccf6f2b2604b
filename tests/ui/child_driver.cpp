#include "tests/ui/child_driver.h"

#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// FIXME: the layer offers tests no mouse input and no resizing of a window as the user's
// pointer and frame give them; until it does, the driver goes through Qt: the mouse events
// enter at the top-level window as the window system's do, and the child's frame widget is
// resized.
QWidget* ClientWidget(TMyMDIChild* child) {
    WindowRecord* record = LookupWindow(child->HWindow);
    return record ? record->Presenter.data() : nullptr;
}

QWidget* FrameWidget(TMyMDIChild* child) {
    WindowRecord* record = LookupWindow(child->HWindow);
    return record ? record->Outer.data() : nullptr;
}

enum class MouseAction { Move, Press, Release };

// Client pixel (x, y) of the child, in its top-level window's coordinates: Qt finds the
// widget under the pointer, or the one the pressed button holds, as it does for a real mouse.
void SendMouse(TMyMDIChild* child, MouseAction action, int x, int y) {
    QWidget* widget = ClientWidget(child);
    ASSERT_NE(widget, nullptr) << "the child has no client widget";
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the child's top-level widget has no window";
    const QPoint at = widget->mapTo(top, QPoint(x, y));
    switch (action) {
    case MouseAction::Move:
        QTest::mouseMove(window, at);
        break;
    case MouseAction::Press:
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        break;
    case MouseAction::Release:
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        break;
    }
}

} // namespace

void ChildDriverTest::SetUp() {
    UiTest::SetUp();
    ASSERT_FALSE(Children().empty());
    Child = Children().front();
}

RECT ChildDriverTest::ClientRect(TMyMDIChild* child) {
    RECT client;
    GetClientRect(child->HWindow, &client);
    return client;
}

void ChildDriverTest::SetClientSize(TMyMDIChild* child, int width, int height) {
    QWidget* frame = FrameWidget(child);
    ASSERT_NE(frame, nullptr) << "the child has no frame widget";
    const RECT client = ClientRect(child);
    frame->resize(frame->width() + width - client.right, frame->height() + height - client.bottom);
    ProcessPending();
    const RECT now = ClientRect(child);
    ASSERT_EQ(now.right, width);
    ASSERT_EQ(now.bottom, height);
}

void ChildDriverTest::MoveTo(int x, int y, TMyMDIChild* over) {
    SendMouse(over ? over : Child, MouseAction::Move, x, y);
    ProcessPending();
}

void ChildDriverTest::Press(int x, int y, TMyMDIChild* over) {
    SendMouse(over ? over : Child, MouseAction::Press, x, y);
    ProcessPending();
}

void ChildDriverTest::Release(int x, int y, TMyMDIChild* over) {
    SendMouse(over ? over : Child, MouseAction::Release, x, y);
    ProcessPending();
}

void ChildDriverTest::ReleaseMessage(int x, int y) {
    SendToWindow(Child->HWindow, WM_LBUTTONUP, 0,
                 MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    ProcessPending();
}

void ChildDriverTest::Drag(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    Press(x1, y1);
    MoveTo(x2, y2);
    Release(x2, y2);
}

std::vector<COLORREF> ChildDriverTest::Surface(TMyMDIChild* child) const {
    const RECT client = ClientRect(child);
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<std::size_t>(client.right) * client.bottom);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            pixels.push_back(TestSeams::SurfaceDeviceValue(child->HWindow, x, y));
        }
    }
    return pixels;
}

void ChildDriverTest::Repaint(TMyMDIChild* child) {
    InvalidateRect(child->HWindow, nullptr, TRUE);
    ProcessPending();
}
