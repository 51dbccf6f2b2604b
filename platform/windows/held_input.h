#pragma once

// Inside the platform layer: what of the mouse input that comes while a handler works is not
// simply held. The menu bar and its menus work as ever, so that a command can be chosen (it is
// carried out once the handlers have returned), and a click on a child's close box asks for the
// close at once, so that a rendering in the way ends.

#include <QEvent>
#include <QObject>

// The menu bar or one of its menus is under the pointer of this mouse event: it goes to them.
bool ReachesMenus(QObject* receiver, QEvent* event);
// A press and release of the left button on one child's close box request its close.
void NoteHeldClick(QObject* receiver, QEvent* event);
