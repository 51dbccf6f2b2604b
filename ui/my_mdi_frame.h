#pragma once

#include "platform/owl.h"

#include <cstdint>
#include <string>
#include <vector>

// The main window: the menu bar, the MDI area with the fractal children, and the commands that
// concern the program as a whole.
class TMyMDIFrame : public TMDIFrame {
public:
    TMyMDIFrame(const char* title, const char* menuName);
    ~TMyMDIFrame() override;

    // Every child agrees first; then the help viewer is let go.
    bool CanClose() override;
    void GetWindowClass(WNDCLASS& windowClass) override;
    // Makes the MDI client and takes dropped files, then the first child unless pictures are to
    // open at start.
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
    // Opens the picture files dropped on the frame or on a child.
    void WMDropFiles(TMessage& msg);

    // A picture file (a path) in a new child shown at once; false, after a message box that
    // names the file and says why, when it cannot be opened.
    bool OpenPicture(const std::string& file);
    // Each file as OpenPicture opens it, one child each; how many opened.
    int OpenPictures(const std::vector<std::string>& files);
    // Once the frame is shown: StartPictures, or the first child when none of them opened.
    void OpenStartPictures();

    // Picture files to open in children of their own at start, in place of the first child.
    std::vector<std::string> StartPictures;
};
