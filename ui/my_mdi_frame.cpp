/*
 * Runs the program's main window: it sets up the MDI area, makes fractal children and answers the
 * commands for help, the child count and the about box. Messages enter through Respond, which
 * tries the table here before the base class. Set-up makes a first child only when StartPictures
 * is empty, so that list has to be filled before the window is created.
 */
#include "ui/my_mdi_frame.h"

#include "resources/resource.h"
#include "ui/my_mdi_child.h"

#include <cstdio>

namespace {

constexpr const char* HelpFile = "vorthelp.hlp";

const TResponseEntry<TMyMDIFrame> FrameResponses[] = {
    OnMessage(WM_INITMENUPOPUP, &TMyMDIFrame::WMInitMenuPopup),
    OnCommand(CM_COUNTCHILDREN, &TMyMDIFrame::CMCountChildren),
    OnCommand(CM_HELPINDEX, &TMyMDIFrame::CMHelpIndex),
    OnCommand(CM_HELPUSING, &TMyMDIFrame::CMHelpUsing),
    OnCommand(CM_ABOUT, &TMyMDIFrame::CMAbout),
    OnCommand(CM_OPENIMAGE, &TMyMDIFrame::CMOpenImage),
    OnMessage(WM_DROPFILES, &TMyMDIFrame::WMDropFiles),
};

// ForEach passes its second argument through as a bare pointer, which must point to an int16_t, as
// the local in CountChildren does.
void CountOne(TWindowsObject*, void* count) {
    ++*static_cast<int16_t*>(count);
}

} // namespace

TMyMDIFrame::TMyMDIFrame(const char* title, const char* menuName) : TMDIFrame(title, menuName) {}

TMyMDIFrame::~TMyMDIFrame() = default;

bool TMyMDIFrame::CanClose() {
    if (!TMDIFrame::CanClose()) {
        return false;
    }
    // Reached only after the base class has agreed to close, so a refused close leaves the help
    // viewer open.
    WinHelp(HWindow, HelpFile, HELP_QUIT, 0);
    return true;
}

void TMyMDIFrame::GetWindowClass(WNDCLASS& windowClass) {
    TMDIFrame::GetWindowClass(windowClass);
    windowClass.hIcon = LoadIcon(windowClass.hInstance, "snapshot");
}

void TMyMDIFrame::SetupWindow() {
    // The base set-up comes first: CreateChild needs the MDI client, and DragAcceptFiles a valid
    // HWindow.
    TMDIFrame::SetupWindow();
    DragAcceptFiles(HWindow, TRUE);
    if (StartPictures.empty()) {
        CreateChild();
    }
}

TWindowsObject* TMyMDIFrame::CreateChild() {
    return GetApplication()->MakeWindow(new TMyMDIChild(this));
}

bool TMyMDIFrame::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, FrameResponses, range, id, msg) || TMDIFrame::Respond(range, id, msg);
}

int16_t TMyMDIFrame::CountChildren() {
    int16_t count = 0;
    ForEach(CountOne, &count);
    return count;
}

void TMyMDIFrame::CMCountChildren(TMessage&) {
    // A count is never negative: as unsigned it needs at most five digits.
    char text[6];
    std::snprintf(text, sizeof text, "%i", static_cast<uint16_t>(CountChildren()));
    MessageBox(HWindow, text, "Total Children", MB_OK);
}

void TMyMDIFrame::CMHelpIndex(TMessage&) {
    WinHelp(HWindow, HelpFile, HELP_INDEX, 0);
}

void TMyMDIFrame::CMHelpUsing(TMessage&) {
    WinHelp(HWindow, "VortHelp", HELP_HELPONHELP, 0);
}

void TMyMDIFrame::CMAbout(TMessage&) {
    MessageBox(HWindow, "Vortilux\nby the Vortilux developers\nReleased 22 December 2026", "About",
               MB_ICONINFORMATION);
}
