#pragma once

// Inside the platform layer: the window that has captured the mouse.

#include "platform/win_api.h"

HWND CaptureWindow();
// The window is going: it loses the capture.
void ForgetCaptureOf(HWND window);
