/*
 * Supplies the defaults of an ordinary window and picks its kind when it is created: an MDI child
 * if the parent is an MDI frame, else a plain window.
 */
#include "platform/owl.h"
#include "platform/windows/mdi_child.h"
#include "platform/windows/plain_window.h"
#include "platform/windows/system_colors.h"

TWindow::TWindow(TWindowsObject* parent, const char* title) : TWindowsObject(parent) {
    Title = title != nullptr ? title : "";
}

void TWindow::GetWindowClass(WNDCLASS& windowClass) {
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.hIcon = 0;
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.hbrBackground = SystemColorBrush(COLOR_WINDOW);
    windowClass.hInstance = GetModule();
    windowClass.lpszClassName = nullptr;
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

bool TWindow::Create(std::string& error) {
    if (auto* frame = dynamic_cast<TMDIFrame*>(Parent)) {
        // For a frame whose client could not be made, 0 is passed on as the client's handle.
        const HWND client = frame->ClientWnd != nullptr ? frame->ClientWnd->HWindow : 0;
        return CreateMdiChildWindow(this, frame->HWindow, client, error);
    }
    return CreatePlainWindow(this, error);
}
