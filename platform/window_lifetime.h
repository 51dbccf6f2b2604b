#pragma once

// Inside the platform layer: making the window of an interface object and destroying it with
// everything it owns.

#include "platform/owl.h"

#include <string>

TApplication* CurrentApplication();
// Makes sure Qt runs (a QApplication exists); false when there is no display to run on.
bool EnsureQtForApplication(TApplication& application);
// The layer's own message box for a window that could not be made.
void ReportWindowFailure(TApplication& application, TWindowsObject* object,
                         const std::string& reason);

// Makes the object's window (widgets, WM_CREATE, SetupWindow, shown). On failure says why in
// error and leaves no window behind.
bool CreateWindowFor(TWindowsObject* object, std::string& error);
// Destroys the window, the windows it owns first, and deletes the object.
void DestroyWindowTree(HWND window);
// Deletes an object, destroying its window first if it has one.
void DeleteObjectAndWindow(TWindowsObject* object);
