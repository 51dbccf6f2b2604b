#pragma once

// Inside the platform layer: the controls of a dialog, read and set as the program's calls
// (GetDlgItemText, SendDlgItemMessage) and the window text do.

#include "platform/win_api.h"

#include <QString>
#include <QWidget>

// Shows text in a control as its kind does (an edit's text, a button's caption, ...).
void SetControlText(QWidget* widget, const QString& text);
// The text a control of the dialog shows (empty for no such control).
QString DialogControlText(HWND dialog, int id);
