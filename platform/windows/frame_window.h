#pragma once

// Inside the platform layer: the frame's main window with its menu bar and MDI area.

#include "platform/owl.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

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
// The main window with the menu the frame names, placed and sized from its attributes.
bool CreateFrameWindow(TMDIFrame* frame, std::string& error);
