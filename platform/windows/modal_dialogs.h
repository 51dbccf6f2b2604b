#pragma once

// Inside the platform layer: dialogs run modally, each in a nested loop of its own, innermost
// last.

#include "platform/owl.h"

#include <QWidget>
#include <string>

// Makes the modal window of a dialog object from its template; false with the reason in error.
bool MakeModalDialog(TDialog* dialog, std::string& error);
// Sets the dialog up (WM_INITDIALOG) and runs it until it ends; its window and object are gone
// then. The result EndModalDialog gave it.
int RunModalDialog(HWND dialog);
void EndModalDialog(HWND dialog, int result);
// A modal window has ended: its owner's window is active again, as the system makes it, so
// that the keyboard comes back to it even with no window manager to hand it back.
void ReactivateOwner(QWidget* owner);
// The dialog the innermost modal loop runs, or 0.
HWND InnermostModalDialog();
