/*
 * Carries the steps that the makers of windows share. StartWindow ties object and handle to each
 * other, WindowClassOf lets the object fill in its class, and FinishCreate sends WM_CREATE and
 * then runs SetupWindow. FinishCreate finds the record by its handle, so StartWindow has to come
 * first.
 */
#include "platform/windows/window_creation.h"

#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_lifetime.h"

WindowRecord& StartWindow(TWindowsObject* object, WindowKind kind, HWND owner) {
    WindowRecord& record = RegisterWindow(object, kind);
    record.Owner = owner;
    object->HWindow = record.Handle;
    return record;
}

WNDCLASS WindowClassOf(TWindow* window) {
    WNDCLASS windowClass{};
    HandlerScope scope;
    window->GetWindowClass(windowClass);
    return windowClass;
}

bool FinishCreate(HWND window, std::string& error) {
    if (SendToWindow(window, WM_CREATE, 0, 0) == -1) {
        WindowRecord* record = LookupWindow(window);
        if (record != nullptr) {
            // DestroyWindowTree deletes the object it finds in the record, so the pointer is saved
            // here and cleared there.
            TWindowsObject* object = record->Object;
            record->Object = nullptr; // the caller still owns the object
            DestroyWindowTree(window);
            if (object != nullptr) {
                object->HWindow = 0;
            }
        }
        error = "The window refused to be created.";
        return false;
    }
    // The WM_CREATE handler may have destroyed the window, so the record is looked up afresh.
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Object == nullptr) {
        error = "The window was destroyed while it was being created.";
        return false;
    }
    HandlerScope scope;
    record->Object->SetupWindow();
    return true;
}

int LogicalFromProgram(int pixels) {
    // Qt's logical pixels are those of a 96-dpi screen already; the device pixel ratio maps
    // them onto the screen.
    return pixels;
}
