#pragma once

// Inside the platform layer: Qt's keys as the system's virtual-key codes and key-message
// parameters.

#include "platform/win_api.h"

#include <QKeyEvent>

WPARAM VirtualKeyOf(const QKeyEvent* event);
// The key of a virtual-key code, and the text it types unshifted; Qt::Key_unknown for none.
int QtKeyOf(WPARAM virtualKey);
QString KeyText(WPARAM virtualKey);
// Repeat count 1 in the low word; bit 30 set for a key that was down, bit 31 for a release.
LPARAM KeyMessageLParam(const QKeyEvent* event, bool release);
inline constexpr uint32_t KeyWasDown = 1u << 30;
