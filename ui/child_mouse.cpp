// Zooming by dragging a rectangle over the image: a rubber band while the button is down, the
// next view when it is released.

#include "ui/my_mdi_child.h"
#include "ui/selection_box.h"

#include <algorithm>
#include <cstdlib>

namespace {

// More than this many pixels each way makes a selection; anything smaller is a click.
constexpr int SmallestSide = 4;

TPixelPoint PointerOf(const TMessage& msg) {
    return {GET_X_LPARAM(msg.LParam), GET_Y_LPARAM(msg.LParam)};
}

} // namespace

void TMyMDIChild::WMLButtonDown(TMessage& msg) {
    const TPixelPoint pointer = PointerOf(msg);
    if (PointerInBox) {
        DragPoint = pointer;
    } else {
        SelectionRect = {pointer.x, pointer.y, pointer.x, pointer.y};
        if (HasSelection) {
            const HDC dc = GetDC(HWindow);
            SelectionBox->Reposition(dc, pointer.x, pointer.y, pointer.x, pointer.y);
            ReleaseDC(HWindow, dc);
        } else {
            SelectionBox =
                std::make_unique<TSelectionBox>(pointer.x, pointer.y, pointer.x, pointer.y);
            HasSelection = 1;
        }
    }
    SetCapture(HWindow);
    Dragging = 1;
}

void TMyMDIChild::WMMouseMove(TMessage& msg) {
    const TPixelPoint pointer = PointerOf(msg);
    if (!Dragging) {
        RECT box;
        SetRect(&box, SelectionRect.left, SelectionRect.top, SelectionRect.right,
                SelectionRect.bottom);
        PointerInBox = HasSelection && PtInRect(&box, POINT{pointer.x, pointer.y});
        return;
    }
    if (PointerInBox) {
        const int16_t dx = static_cast<int16_t>(pointer.x - DragPoint.x);
        const int16_t dy = static_cast<int16_t>(pointer.y - DragPoint.y);
        SelectionRect.left = static_cast<int16_t>(SelectionRect.left + dx);
        SelectionRect.top = static_cast<int16_t>(SelectionRect.top + dy);
        SelectionRect.right = static_cast<int16_t>(SelectionRect.right + dx);
        SelectionRect.bottom = static_cast<int16_t>(SelectionRect.bottom + dy);
        DragPoint = pointer;
    } else {
        SelectionRect.right = pointer.x;
        SelectionRect.bottom = pointer.y;
    }
    const HDC dc = GetDC(HWindow);
    SelectionBox->Reposition(dc, SelectionRect.left, SelectionRect.top, SelectionRect.right,
                             SelectionRect.bottom);
    ReleaseDC(HWindow, dc);
}

void TMyMDIChild::WMLButtonUp(TMessage& msg) {
    if (!Dragging) {
        return;
    }
    const TPixelPoint pointer = PointerOf(msg);
    const HDC dc = GetDC(HWindow);
    SelectionBox->Draw(dc);
    ReleaseDC(HWindow, dc);
    if (!PointerInBox) {
        const TPixelPoint anchor = {SelectionRect.left, SelectionRect.top};
        SelectionRect = {std::min(anchor.x, pointer.x), std::min(anchor.y, pointer.y),
                         std::max(anchor.x, pointer.x), std::max(anchor.y, pointer.y)};
    }
    // The outline is off the screen now, so the box can take the rectangle that was decided
    // without drawing; the repaint then draws it where the selection really is, even when the
    // release point differs from the last move.
    SelectionBox->Left = SelectionRect.left;
    SelectionBox->Top = SelectionRect.top;
    SelectionBox->Right = SelectionRect.right;
    SelectionBox->Bottom = SelectionRect.bottom;

    RECT area;
    SetRect(&area, SelectionRect.left, SelectionRect.top, SelectionRect.right,
            SelectionRect.bottom);
    InvalidateRect(HWindow, &area, FALSE);
    ReleaseCapture();
    Dragging = 0;

    if (std::abs(SelectionRect.right - SelectionRect.left) > SmallestSide &&
        std::abs(SelectionRect.bottom - SelectionRect.top) > SmallestSide) {
        RECT client;
        GetClientRect(HWindow, &client);
        const ViewFromRectResult view = ViewFromRect(
            ImageView, static_cast<int16_t>(client.bottom - client.top), YExtent,
            SelectionRect.left, SelectionRect.top, SelectionRect.right, SelectionRect.bottom);
        View() = view;
        Magnification = view.Magnification;
        DefaultParams.View() = view;
        return;
    }
    HasSelection = 0;
    PointerInBox = 0;
    View() = ImageView.View();
    SelectionBox.reset();
}
