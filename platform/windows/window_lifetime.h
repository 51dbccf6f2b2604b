#pragma once

// Inside the platform layer: making the window of an interface object and destroying it with
// everything it owns.

#include "platform/owl.h"

#include <string>

// Makes the object's window (widgets, WM_CREATE, SetupWindow, shown). On failure says why in
// error and leaves no window behind.
bool CreateWindowFor(TWindowsObject* object, std::string& error);
// Destroys the window, the windows it owns first, and deletes the object.
void DestroyWindowTree(HWND window);
// Destroys every window that no other window owns, the newest first.
void DestroyTopLevelWindows();
// Deletes an object, destroying its window first if it has one.
void DeleteObjectAndWindow(TWindowsObject* object);
// A user's close of a window goes through WM_CLOSE (posted while a handler works).
void RequestClose(HWND window);
