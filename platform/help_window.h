#pragma once

// Inside the platform layer: the window WinHelp shows the program's help document in.

#include <QWidget>

// The help window while it is open, else null.
QWidget* HelpWindowWidget();
