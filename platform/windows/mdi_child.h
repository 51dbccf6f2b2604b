#pragma once

// Inside the platform layer: an MDI child, a client area inside a sub-window of the frame's
// MDI area.

#include "platform/owl.h"

#include <QMdiSubWindow>
#include <string>

// The frame around an MDI child: a user's close asks the child first.
class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(HWND window);
    ~ChildFrame() override;

    const HWND Window;
    // Whether the close box of the title bar is at this point of the frame.
    bool HasCloseBoxAt(const QPoint& point) const;
    int IconSlot = -1; // while minimised: its place in the row of icons
    // The icons' handler of its changes of state (FollowIconOf).
    QMetaObject::Connection IconFollower;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The child's window in the frame's MDI area; mdiClient is the frame's MDI client (0: none yet).
bool CreateMdiChildWindow(TWindow* child, HWND frame, HWND mdiClient, std::string& error);
