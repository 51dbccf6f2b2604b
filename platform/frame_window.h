#pragma once

// Inside the platform layer: the frame's main window with its menu bar and MDI area, and
// what the layer does for the frame (activation, the list of children, the standard commands).

#include "platform/win_api.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <memory>
#include <vector>

class TMDIFrame;

class FrameWindow : public QMainWindow {
public:
    explicit FrameWindow(HWND window);
    ~FrameWindow() override;

    const HWND Window;
    std::unique_ptr<HMENU__> Menu;
    QPointer<QMdiArea> Area;    // made by the frame's SetupWindow
    HWND ActiveChild = 0;       // the child that last heard WM_MDIACTIVATE with TRUE
    bool ActivationDue = false; // the area's active child changed while a handler worked
    std::vector<QPointer<QAction>> ChildListActions;

protected:
    void closeEvent(QCloseEvent* event) override;
};

FrameWindow* FrameWindowOf(HWND frame);
// The frame an MDI child, the MDI client or the frame itself belongs to; 0 for other windows.
HWND FrameOf(HWND window);
HWND ActiveMdiChild(HWND frame);
// Sends WM_MDIACTIVATE to follow the area's active child: to the one losing it, then to the
// one gaining it.
void SyncMdiActivation(HWND frame);
// Rebuilds the list of open children below the items of the child-menu popup.
void RefreshChildList(HWND frame);
// The open MDI children of a frame, in creation order.
std::vector<HWND> MdiChildren(HWND frame);
void ActivateMdiChild(HWND child);
