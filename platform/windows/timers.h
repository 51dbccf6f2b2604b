#pragma once

// Inside the platform layer: the timers of windows.

#include "platform/win_api.h"

void KillTimersOf(HWND window);
int LiveTimerCount();
void SetTimerFailing(bool fail);
