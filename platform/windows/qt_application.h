#pragma once

// Inside the platform layer: the one QApplication of the process, made when the program's
// application object first needs it, and the application object the windows belong to.

#include "platform/owl.h"

#include <string>

void SetCurrentApplication(TApplication* application); // null: there is none
TApplication* CurrentApplication();
// Keeps the program's arguments for the QApplication made later; once Qt runs, or once some
// are kept, nothing changes.
void KeepProgramArguments(int argc, char** argv);
// The command the program was started by ("vortilux" when none is known).
std::string ProgramCommandName();
// Makes sure Qt runs (a QApplication exists); false when there is no display to run on.
bool EnsureQt(const std::string& name);
// Runs Qt's event loop until the program quits.
void RunEventLoop();
// The layer's own message box for a window that could not be made.
void ReportWindowFailure(TApplication& application, TWindowsObject* object,
                         const std::string& reason);
