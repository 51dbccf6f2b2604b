#pragma once

// Inside the platform layer: cursors and icons behind their handles, and how SetCursor shows
// a cursor (on the window that asked through WM_SETCURSOR, or everywhere until the mouse moves).

#include "platform/win_api.h"

#include <QCursor>
#include <QIcon>

struct HCURSOR__ {
    QCursor Cursor;
    QIcon Icon; // an icon handle's image
};

// Asks the window under the mouse for its cursor (WM_SETCURSOR over the client area).
void SendSetCursor(HWND window);
// The class cursor over the client area: DefWndProc of WM_SETCURSOR. False elsewhere.
bool DefaultSetCursor(HWND window, WORD hitTest);
// The mouse moved with no handler working: a cursor set outside WM_SETCURSOR gives way.
void MouseMovedAfterSetCursor();
// A cursor set outside WM_SETCURSOR is shown over every window.
bool CursorSetEverywhere();
// The cursor SetCursor last set (the arrow at first).
HCURSOR CurrentCursor();
