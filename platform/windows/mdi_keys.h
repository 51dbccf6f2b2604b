#pragma once

// Inside the platform layer: the system keys of MDI (Ctrl+F4 closes the active child; Ctrl+F6,
// Ctrl+Tab and their Shift forms go to the next or the previous one).

#include "platform/win_api.h"

#include <QKeyEvent>

bool IsMdiKey(const QKeyEvent* event);
// Acts on the active child of the frame of the window the key came to; false when that window
// has no frame with an MDI area.
bool TranslateMdiKey(HWND window, const QKeyEvent* event);
