#pragma once

// Inside the platform layer: the MDI client, the area that holds a frame's children, and what
// the layer does for the frame there: activation, the list of children in the child-menu
// popup.

#include "platform/owl.h"

#include <string>
#include <vector>

// The area of the frame's main window that holds its MDI children.
bool CreateMdiClientWindow(TWindow* client, HWND frame, std::string& error);

HWND ActiveMdiChild(HWND frame);
// Sends WM_MDIACTIVATE to follow the area's active child: to the one losing it, then to the
// one gaining it.
void SyncMdiActivation(HWND frame);
// Rebuilds the list of open children below the items of the child-menu popup.
void RefreshChildList(HWND frame);
// The open MDI children of a frame, in creation order.
std::vector<HWND> MdiChildren(HWND frame);
void ActivateMdiChild(HWND child);
// Gives the keyboard focus back to the active child's client area, unless it is inside that
// child already or the menu bar is in use; takes effect when the frame is next active.
void FocusActiveChild(HWND frame);
