#include "tests/ui/child_driver.h"

#include "platform/window_record.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

// FIXME: the layer offers tests no mouse input and no resizing of a window as the user's
// pointer and frame give them; until it does, the driver hands Qt events to the widgets that
// turn them into messages.
QWidget* ClientWidget(TMyMDIChild* child) {
    WindowRecord* record = LookupWindow(child->HWindow);
    return record ? record->Presenter.data() : nullptr;
}

QWidget* FrameWidget(TMyMDIChild* child) {
    WindowRecord* record = LookupWindow(child->HWindow);
    return record ? record->Outer.data() : nullptr;
}

void SendMouse(TMyMDIChild* child, QEvent::Type type, int x, int y, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QWidget* widget = ClientWidget(child);
    ASSERT_NE(widget, nullptr) << "the child has no client widget";
    const QPointF local(x, y);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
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

void ChildDriverTest::MoveTo(int x, int y) {
    const Qt::MouseButtons held = Child->Dragging ? Qt::LeftButton : Qt::NoButton;
    SendMouse(Child, QEvent::MouseMove, x, y, Qt::NoButton, held);
    ProcessPending();
}

void ChildDriverTest::Press(int x, int y) {
    SendMouse(Child, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
    ProcessPending();
}

void ChildDriverTest::Release(int x, int y) {
    SendMouse(Child, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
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
