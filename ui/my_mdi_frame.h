#pragma once

#include "platform/owl.h"

#include <cstdint>

// The main window: the menu bar, the MDI area with the fractal children, and the commands that
// concern the program as a whole.
class TMyMDIFrame : public TMDIFrame {
public:
    TMyMDIFrame(const char* title, const char* menuName);
    ~TMyMDIFrame() override;

    // Every child agrees first; then the help viewer is let go.
    bool CanClose() override;
    void GetWindowClass(WNDCLASS& windowClass) override;
    // Makes the MDI client, then the first child.
    void SetupWindow() override;
    // The new child, or null when its window could not be made.
    TWindowsObject* CreateChild() override;
    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;

    // The open fractal children, minimised ones included.
    int16_t CountChildren();

    // Greys the commands that need a child while none is open.
    void WMInitMenuPopup(TMessage& msg);
    void CMCountChildren(TMessage& msg);
    void CMHelpIndex(TMessage& msg);
    void CMHelpUsing(TMessage& msg);
    void CMAbout(TMessage& msg);
    // Opens a picture file into a new child.
    void CMOpenImage(TMessage& msg);
};
