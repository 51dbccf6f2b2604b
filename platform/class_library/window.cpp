#include "platform/owl.h"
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
