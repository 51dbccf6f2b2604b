#pragma once

// Inside the platform layer: what the makers of each kind of window share.

#include "platform/owl.h"
#include "platform/windows/window_registry.h"

#include <string>

// Registers the object's window and gives the object its handle.
WindowRecord& StartWindow(TWindowsObject* object, WindowKind kind, HWND owner);
// The class record of a TWindow, platform defaults first.
WNDCLASS WindowClassOf(TWindow* window);
// WM_CREATE, then SetupWindow; false (the window destroyed, the object kept) when WM_CREATE
// refuses with -1.
bool FinishCreate(HWND window, std::string& error);
// A size or position the program gives in pixels of a 96-dpi screen, in Qt's logical pixels.
int LogicalFromProgram(int pixels);
