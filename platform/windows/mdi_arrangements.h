#pragma once

// Inside the platform layer: the frame's standard arrangements of its MDI children.

#include "platform/win_api.h"

// Every icon lined up in the row along the bottom of the area.
void ArrangeMdiIcons(HWND frame);
void TileMdiChildren(HWND frame);
// The children that are not minimised overlap from the top left, each one title bar lower and
// further right than the one behind it, all of one size: the area, above the row of icons, less
// the stagger. The active child comes in front.
void CascadeMdiChildren(HWND frame);
