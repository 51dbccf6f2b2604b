#pragma once

// Inside the platform layer: how messages reach the program's objects. A window message goes
// to the object's table and else to DefWndProc; a control's notification and a menu command
// take their own roads (the notification range, the command range up the parents).

#include "platform/owl.h"

// True while PeekMessage lets Qt run its queue inside a handler: input is held then and no
// message may reach the program. Widgets check it before they turn an event into a message.
bool InputHeld();
void SetInputHeld(bool held);

// Counts the program's handlers on the stack; when the outermost ends, whatever was held
// back for it is caught up from the event loop.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};
bool HandlerRunning();
// A nested modal loop (dialog, message box) runs messages as the main loop does.
class NestedLoopScope {
public:
    NestedLoopScope();
    ~NestedLoopScope();
    NestedLoopScope(const NestedLoopScope&) = delete;
    NestedLoopScope& operator=(const NestedLoopScope&) = delete;

private:
    int SavedDepth;
};

// Something was held back (a resize, a close, an activation, a message): catch it up once
// the handlers have returned.
void CatchUpLater();

// Sends a window message to the window's object; returns its result (0 with no object).
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A notification from a dialog's control: WM_COMMAND with the control id and the code.
void SendNotification(HWND dialog, int controlId, WORD code);
// A command chosen from the frame's menu: the focus window's object first, then its parents.
void RouteCommand(HWND frame, UINT commandId);
// The object a menu command reaches first.
TWindowsObject* CommandTarget(HWND frame);
