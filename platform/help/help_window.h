#pragma once

// Inside the platform layer: the window WinHelp shows the program's help document in.

#include <QWidget>

// The page view of the help window while it is open, else null. Its window() is the help window
// itself, with the toolbar above the page.
QWidget* HelpWindowWidget();
