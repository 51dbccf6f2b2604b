#pragma once

// Inside the platform layer: the filter on all of Qt's input. While a handler works it holds
// keys (they answer PeekMessage) and mouse input back in the queue; otherwise it translates the
// system keys of MDI.

class QObject;
class QWidget;

// Installed on the application once.
void InstallInputFilter();

// The widget a key event is meant for: the focus widget of the window it came to.
QWidget* KeyTarget(QObject* receiver);
