#include "platform/windows/mdi_arrangements.h"

#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_icons.h"

#include <QMdiSubWindow>
#include <algorithm>
#include <vector>

namespace {

QMdiArea* AreaOf(HWND frame) {
    FrameWindow* window = FrameWindowOf(frame);
    return window != nullptr ? window->Area.data() : nullptr;
}

// Back to front, the active child last.
std::vector<QMdiSubWindow*> CascadeOrder(QMdiArea* area) {
    std::vector<QMdiSubWindow*> order;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
        if (!sub->isHidden() && !sub->isMinimized() && sub != area->activeSubWindow()) {
            order.push_back(sub);
        }
    }
    if (QMdiSubWindow* active = area->activeSubWindow();
        active != nullptr && !active->isHidden() && !active->isMinimized()) {
        order.push_back(active);
    }
    return order;
}

// How many steps the stagger takes before it starts again at the top left: a third of the
// room's height at most, as many as leave each child a client area of half the room.
int MostSteps(QSize room, int step, QMargins frame) {
    const int byThird = room.height() / 3 / step;
    const int byWidth = (room.width() / 2 - frame.left() - frame.right()) / step;
    const int byHeight = (room.height() / 2 - frame.top() - frame.bottom()) / step;
    return std::max(0, std::min({byThird, byWidth, byHeight}));
}

} // namespace

void ArrangeMdiIcons(HWND frame) {
    if (QMdiArea* area = AreaOf(frame)) {
        LineUpIcons(area);
    }
}

void TileMdiChildren(HWND frame) {
    if (QMdiArea* area = AreaOf(frame)) {
        area->tileSubWindows();
        PlaceIcons(area);
    }
}

void CascadeMdiChildren(HWND frame) {
    QMdiArea* area = AreaOf(frame);
    if (area == nullptr) {
        return;
    }
    LineUpIcons(area);
    const std::vector<QMdiSubWindow*> order = CascadeOrder(area);
    if (order.empty()) {
        return;
    }
    for (QMdiSubWindow* sub : order) {
        if (sub->isMaximized()) {
            sub->showNormal();
        }
    }
    QSize room = area->viewport()->size();
    // The cascade leaves the icons free unless too little room would be left above them.
    const QMargins frameMargins = order.front()->contentsMargins();
    const int step = std::max(1, frameMargins.top());
    if (const int icons = IconRowsHeight(area); room.height() - icons >= 4 * step) {
        room.setHeight(room.height() - icons);
    }
    const int steps =
        std::min(static_cast<int>(order.size()) - 1, MostSteps(room, step, frameMargins));
    const QSize size = room - QSize(steps * step, steps * step);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int offset = static_cast<int>(i) % (steps + 1) * step;
        order[i]->setGeometry(QRect(QPoint(offset, offset), size));
        order[i]->raise();
    }
    area->setActiveSubWindow(order.back());
    PlaceIcons(area);
}
