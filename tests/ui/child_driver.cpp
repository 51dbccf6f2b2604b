/*
 * Turns a test's pointer moves, clicks and resizes into platform input for a child window and
 * reads its pixels back. The input helpers run the pending messages before they return, so a test
 * sees the child's reaction at once. SetUp has to run first, because it picks the child used when
 * a call names none.
 */
#include "tests/ui/child_driver.h"

#include "platform/test_seams.h"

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
    const RECT client = ClientRect(child);
    // The change in client size is applied to the window itself, so border widths need not be
    // known: going from 300 to 64 wide passes -236.
    TestSeams::ResizeWindowBy(child->HWindow, width - client.right, height - client.bottom);
    ProcessPending();
    const RECT now = ClientRect(child);
    ASSERT_EQ(now.right, width);
    ASSERT_EQ(now.bottom, height);
}

void ChildDriverTest::MoveTo(int x, int y, TMyMDIChild* over) {
    TestSeams::PointerInput((over ? over : Child)->HWindow, WM_MOUSEMOVE, x, y);
    ProcessPending();
}

void ChildDriverTest::Press(int x, int y, TMyMDIChild* over) {
    TestSeams::PointerInput((over ? over : Child)->HWindow, WM_LBUTTONDOWN, x, y);
    ProcessPending();
}

void ChildDriverTest::Release(int x, int y, TMyMDIChild* over) {
    TestSeams::PointerInput((over ? over : Child)->HWindow, WM_LBUTTONUP, x, y);
    ProcessPending();
}

void ChildDriverTest::ReleaseMessage(int x, int y) {
    // The point travels in lParam, x in the low word and y in the high one. The casts keep 16 bits
    // of each, so -1 becomes 0xFFFF.
    TestSeams::SendToWindow(Child->HWindow, WM_LBUTTONUP, 0,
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
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    pixels.reserve(static_cast<std::size_t>(client.right) * client.bottom);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            pixels.push_back(TestSeams::SurfaceDeviceValue(child->HWindow, x, y));
        }
    }
    return pixels;
}

std::vector<COLORREF> ChildDriverTest::StoredImage(const TMyMDIChild* child) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < child->ImageHeight; ++y) {
        for (int x = 0; x < child->ImageWidth; ++x) {
            pixels.push_back(TestSeams::BitmapDeviceValue(child->ImageBitmap, x, y));
        }
    }
    return pixels;
}

void ChildDriverTest::Repaint(TMyMDIChild* child) {
    InvalidateRect(child->HWindow, nullptr, TRUE);
    ProcessPending();
}
