/*
 * Gives each minimised child a slot number, ChildFrame::IconSlot, and works out its position from
 * that number afresh whenever the area changes. The handler of state changes takes and frees
 * numbers, LineUpIcons renumbers, and PlaceIcons turns numbers into positions and stacking order.
 * The MdiArea overrides let Qt finish first and then call PlaceIcons, since the other order would
 * leave Qt's own placing in effect.
 */
#include "platform/windows/mdi_icons.h"

#include "platform/windows/mdi_child.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <algorithm>
#include <set>

namespace {

std::vector<ChildFrame*> Icons(QMdiArea* area) {
    std::vector<ChildFrame*> icons;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        auto* child = dynamic_cast<ChildFrame*>(sub);
        if (child != nullptr && child->isMinimized() && !child->isHidden()) {
            icons.push_back(child);
        }
    }
    return icons;
}

// One slot holds the largest icon.
QSize SlotSize(const std::vector<ChildFrame*>& icons) {
    // Never empty, so that SlotsInARow can divide by the width even when there are no icons.
    QSize size(1, 1);
    for (const ChildFrame* icon : icons) {
        size = size.expandedTo(icon->size());
    }
    return size;
}

int SlotsInARow(QMdiArea* area, QSize slot) {
    return std::max(1, area->viewport()->width() / slot.width());
}

QPoint SlotPlace(QMdiArea* area, QSize slot, int index) {
    const int perRow = SlotsInARow(area, slot);
    const int row = index / perRow;
    // Row 0 is the lowest. In an area of 500 by 400 with slots of 160 by 30, three fit in a row,
    // so index 4 lies at x = 1 * 160 and y = 400 - 2 * 30 = 340.
    return {index % perRow * slot.width(), area->viewport()->height() - (row + 1) * slot.height()};
}

void TakeFreeSlot(QMdiArea* area, ChildFrame* child) {
    std::set<int> taken;
    for (const ChildFrame* icon : Icons(area)) {
        if (icon != child) {
            taken.insert(icon->IconSlot);
        }
    }
    child->IconSlot = 0;
    // The lowest gap wins: with 0, 1 and 3 taken the child gets 2. An icon still without a slot
    // adds -1, which matches nothing.
    while (taken.contains(child->IconSlot)) {
        ++child->IconSlot;
    }
}

bool AnyMaximised(QMdiArea* area) {
    const QList<QMdiSubWindow*> subs = area->subWindowList();
    return std::any_of(subs.begin(), subs.end(), [](const QMdiSubWindow* sub) {
        return sub->isMaximized() && !sub->isHidden();
    });
}

} // namespace

void FollowIconOf(QMdiArea* area, ChildFrame* child) {
    // Connected after the area's own handler, so this comes after Qt has tiled the icons anew.
    child->IconFollower =
        QObject::connect(child, &QMdiSubWindow::windowStateChanged, area,
                         [area, child](Qt::WindowStates before, Qt::WindowStates now) {
                             const bool minimised = (now & Qt::WindowMinimized) != 0;
                             // Only the step into the minimised state takes a slot; a later change
                             // while minimised, such as losing activation, keeps it.
                             if (minimised && (before & Qt::WindowMinimized) == 0) {
                                 TakeFreeSlot(area, child);
                             } else if (!minimised) {
                                 child->IconSlot = -1;
                             }
                             PlaceIcons(area);
                         });
}

void PlaceIcons(QMdiArea* area) {
    const std::vector<ChildFrame*> icons = Icons(area);
    const QSize slot = SlotSize(icons);
    for (ChildFrame* icon : icons) {
        // An icon can be met here before it has a slot, and SlotPlace needs an index from 0 up.
        if (icon->IconSlot < 0) {
            TakeFreeSlot(area, icon);
        }
        icon->move(SlotPlace(area, slot, icon->IconSlot));
    }
    // A maximised child covers the icons, as it covers every other child.
    if (AnyMaximised(area)) {
        return;
    }
    for (ChildFrame* icon : icons) {
        icon->raise();
    }
    if (auto* active = dynamic_cast<ChildFrame*>(area->activeSubWindow());
        active != nullptr && active->isMinimized()) {
        active->raise();
    }
}

void LineUpIcons(QMdiArea* area) {
    int index = 0;
    for (ChildFrame* icon : Icons(area)) {
        icon->IconSlot = index++;
    }
    PlaceIcons(area);
}

int IconRowsHeight(QMdiArea* area) {
    const std::vector<ChildFrame*> icons = Icons(area);
    if (icons.empty()) {
        return 0;
    }
    const QSize slot = SlotSize(icons);
    // The highest slot counts, not the number of icons, as restored children leave gaps: at three
    // to a row, a lone icon in slot 3 still takes 3 / 3 + 1 = 2 rows.
    int highest = 0;
    for (const ChildFrame* icon : icons) {
        highest = std::max(highest, icon->IconSlot);
    }
    return (highest / SlotsInARow(area, slot) + 1) * slot.height();
}

void MdiArea::resizeEvent(QResizeEvent* event) {
    QMdiArea::resizeEvent(event);
    PlaceIcons(this);
}

void MdiArea::scrollContentsBy(int dx, int dy) {
    QMdiArea::scrollContentsBy(dx, dy);
    PlaceIcons(this);
}

void MdiArea::showEvent(QShowEvent* event) {
    QMdiArea::showEvent(event);
    PlaceIcons(this);
}

// QMdiArea puts off some of its rearranging to timers, so icons can move after resizeEvent has
// returned.
void MdiArea::timerEvent(QTimerEvent* event) {
    QMdiArea::timerEvent(event);
    PlaceIcons(this);
}

bool MdiArea::viewportEvent(QEvent* event) {
    const bool handled = QMdiArea::viewportEvent(event);
    // By now the base class has dropped the child from its list, so Icons no longer finds it.
    if (event->type() == QEvent::ChildRemoved) {
        PlaceIcons(this);
    }
    return handled;
}
