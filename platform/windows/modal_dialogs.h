#pragma once

// Inside the platform layer: dialogs run modally, each in a nested loop of its own, innermost
// last.

#include "platform/owl.h"

#include <string>

// Makes the modal window of a dialog object from its template; false with the reason in error.
bool MakeModalDialog(TDialog* dialog, std::string& error);
// Sets the dialog up (WM_INITDIALOG) and runs it until it ends; its window and object are gone
// then. The result EndModalDialog gave it.
int RunModalDialog(HWND dialog);
void EndModalDialog(HWND dialog, int result);
// The dialog the innermost modal loop runs, or 0.
HWND InnermostModalDialog();
