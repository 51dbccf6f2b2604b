/*
 * Picks the way to make a window from the type of its interface object, and destroys windows
 * together with their objects. StartWindow ties a new record to its object; FinishCreate relies on
 * that record to send WM_CREATE and then run SetupWindow. DestroyWindowTree works down the chain
 * of owners and deletes the object last, so a caller must not use the object afterwards. Messages
 * run handlers that may destroy windows, so records are looked up again by handle after sending.
 */
#include "platform/window_lifetime.h"

#include "platform/frame_window.h"
#include "platform/message_dispatch.h"
#include "platform/user_capture.h"
#include "platform/user_timer.h"
#include "platform/window_kinds.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

bool CreateWindowFor(TWindowsObject* object, std::string& error) {
    // A handle left over from a destroyed window does not block creation, because the registry no
    // longer finds it.
    if (object->HWindow != 0 && LookupWindow(object->HWindow) != nullptr) {
        error = "The window exists already.";
        return false;
    }
    if (auto* frame = dynamic_cast<TMDIFrame*>(object)) {
        return CreateFrameWindow(frame, error);
    }
    if (auto* client = dynamic_cast<TMDIClient*>(object)) {
        return CreateMdiClientWindow(client, error);
    }
    if (auto* dialog = dynamic_cast<TDialog*>(object)) {
        return CreateModelessDialog(dialog, error);
    }
    if (auto* window = dynamic_cast<TWindow*>(object)) {
        if (dynamic_cast<TMDIFrame*>(window->Parent) != nullptr) {
            return CreateMdiChildWindow(window, error);
        }
        return CreatePlainWindow(window, error);
    }
    error = "This kind of object has no window.";
    return false;
}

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
            TWindowsObject* object = record->Object;
            // With the object still in the record, DestroyWindowTree would delete it.
            record->Object = nullptr; // the caller still owns the object
            DestroyWindowTree(window);
            if (object != nullptr) {
                object->HWindow = 0;
            }
        }
        error = "The window refused to be created.";
        return false;
    }
    // The WM_CREATE handler may have destroyed the window, so the record is fetched only now.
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

void DestroyWindowTree(HWND window) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Destroying) {
        return;
    }
    // Set before any message goes out, so a handler that destroys this window again returns at the
    // check above.
    record->Destroying = true;
    const WindowKind kind = record->Kind;
    const HWND frame = kind == WindowKind::MdiChild ? FrameOf(window) : 0;

    // The windows this one owns go first, the newest first.
    std::vector<HWND> owned;
    // Handles are gathered first, since destroying a window unregisters it and would change the
    // registry during the walk. One that a handler destroys meanwhile is no longer found and is
    // skipped.
    ForEachWindow([&owned, window](WindowRecord& other) {
        if (other.Owner == window) {
            owned.push_back(other.Handle);
        }
    });
    std::reverse(owned.begin(), owned.end());
    for (HWND child : owned) {
        DestroyWindowTree(child);
    }

    if (frame != 0 && ActiveMdiChild(frame) == window) {
        FrameWindowOf(frame)->ActiveChild = 0;
        SendToWindow(window, WM_MDIACTIVATE, FALSE, 0);
    }
    SendToWindow(window, WM_DESTROY, 0, 0);
    KillTimersOf(window);
    ForgetCaptureOf(window);

    record = LookupWindow(window);
    TWindowsObject* object = record->Object;
    QPointer<QWidget> outer = record->Outer;
    UnregisterWindow(window);
    if (outer != nullptr) {
        // The widget may be inside one of its own event handlers (a close box): it goes later.
        outer->hide();
        outer->deleteLater();
    }
    TApplication* application = CurrentApplication();
    // Compared while the object still exists; it is deleted before the result is used.
    const bool mainWindow =
        application != nullptr && object != nullptr && application->MainWindow == object;
    if (object != nullptr) {
        if (kind == WindowKind::MdiClient) {
            if (auto* frameObject = dynamic_cast<TMDIFrame*>(object->Parent)) {
                frameObject->ClientWnd = nullptr;
            }
        }
        // Cleared before the delete, so the destructor sees an object without a window.
        object->HWindow = 0;
        delete object;
    }
    // Only now is the child out of the registry, so the frame's list and activation are brought up
    // to date without it.
    if (frame != 0) {
        RefreshChildList(frame);
        SyncMdiActivation(frame);
    }
    if (mainWindow) {
        application->MainWindow = nullptr;
        QCoreApplication::quit();
    }
}

void DeleteObjectAndWindow(TWindowsObject* object) {
    // DestroyWindowTree deletes the object itself; a delete here as well would free it twice.
    if (object->HWindow != 0 && LookupWindow(object->HWindow) != nullptr) {
        DestroyWindowTree(object->HWindow);
    } else {
        delete object;
    }
}
