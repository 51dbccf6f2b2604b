#pragma once

// Inside the platform layer: the application's accelerator table, through which the message
// loop turns a key press into a command of the main window, as a menu item would give it.

#include "platform/resources/resource_script.h"

#include <QKeyEvent>
#include <QObject>

// The handle type keeps the system's reserved name, as the other handles of win_api.h do.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct HACCEL__ {
    AcceleratorTableResource Table;
};

// A key press in one of the main window's windows (the frame, its MDI client and children)
// that the application's table names: its command is routed as the menu routes it, unless its
// menu item is greyed, and the press goes no further. False for any other key, for a key of
// another window (a dialog, the help window) and while a menu is open.
bool TranslateAppAccelerator(QObject* receiver, const QKeyEvent* event);
