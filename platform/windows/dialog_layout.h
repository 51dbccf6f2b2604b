#pragma once

// Inside the platform layer: a dialog laid out from its template, in dialog units of its font.

#include "platform/resources/resource_script.h"
#include "platform/windows/dialog_window.h"

// Creates the controls of the template and sizes and places the dialog over its owner.
void LayOutDialog(DialogWindow* window, const DialogResource& resource, QWidget* owner);
