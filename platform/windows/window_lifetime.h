#pragma once

// Inside the platform layer: destroying the window of an interface object with everything it
// owns. Each class of the class library makes its own kind of window (TWindowsObject::Create).

#include "platform/owl.h"

// Destroys the window, the windows it owns first, and deletes the object.
void DestroyWindowTree(HWND window);
// Destroys every window that no other window owns, the newest first.
void DestroyTopLevelWindows();
// Deletes an object, destroying its window first if it has one.
void DeleteObjectAndWindow(TWindowsObject* object);
// A user's close of a window goes through WM_CLOSE (posted while a handler works).
void RequestClose(HWND window);
