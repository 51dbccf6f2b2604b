#pragma once

// Inside the platform layer: the icons of minimised MDI children. They lie in slots along the
// bottom of the area, left to right and row over row; a child minimised takes the first free
// slot and keeps it until it is restored, whatever Qt's own icon tiling does meanwhile. Icons stay
// in front of the normal children, so that none is lost behind one.

#include <QMdiArea>

class ChildFrame;

// Follows a child's minimising and restoring; call once it is in the area.
void FollowIconOf(QMdiArea* area, ChildFrame* child);
// Moves every icon to its slot and in front of the normal children.
void PlaceIcons(QMdiArea* area);
// Gives the icons the slots from the first on, in the order the children were made.
void LineUpIcons(QMdiArea* area);
// The height the rows of icons take at the bottom of the area; 0 when there is none.
int IconRowsHeight(QMdiArea* area);

// The frame's MDI area: puts the icons back in their slots after each of Qt's own rearrangings
// (a resize, a child gone, a scroll).
class MdiArea : public QMdiArea {
protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};
