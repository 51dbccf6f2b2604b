/*
 * Takes windows down from the leaves up: the owned windows go first, then the window gets its last
 * messages and loses its timers and capture, and after that the record, the widget and the object
 * go. RequestClose only sends or posts a request, while the other entry points destroy at once
 * through DestroyWindowTree.
 */
#include "platform/windows/window_lifetime.h"

#include "platform/windows/capture.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/qt_application.h"
#include "platform/windows/timers.h"
#include "platform/windows/window_registry.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

void DestroyWindowTree(HWND window) {
    WindowRecord* record = LookupWindow(window);
    // Destroying makes a second call for the same window, say from its own WM_DESTROY handler,
    // return here.
    if (record == nullptr || record->Destroying) {
        return;
    }
    record->Destroying = true;
    const WindowKind kind = record->Kind;
    const HWND frame = kind == WindowKind::MdiChild ? FrameOf(window) : 0;

    // The windows this one owns go first, the newest first.
    std::vector<HWND> owned;
    // Handles are collected before anything is destroyed. The walk runs in creation order, so
    // owned windows 0x104 and 0x108 are reversed and 0x108 goes first.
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

    // Handlers have run since the first lookup, so the record is fetched again. What is needed
    // later is copied out, because UnregisterWindow frees the record.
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
    // Compared while the object still exists; the result is used after the delete.
    const bool mainWindow =
        application != nullptr && object != nullptr && application->MainWindow == object;
    if (object != nullptr) {
        // Cleared before the delete, so that code run by the destructor finds no window through
        // the object.
        object->HWindow = 0;
        delete object;
    }
    if (frame != 0) {
        RefreshChildList(frame);
        SyncMdiActivation(frame);
    }
    if (mainWindow) {
        application->MainWindow = nullptr;
        QCoreApplication::quit();
    }
}

void DestroyTopLevelWindows() {
    std::vector<HWND> topLevel;
    ForEachWindow([&topLevel](WindowRecord& record) {
        if (record.Owner == 0) {
            topLevel.push_back(record.Handle);
        }
    });
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) {
        DestroyWindowTree(*it);
    }
}

void DeleteObjectAndWindow(TWindowsObject* object) {
    if (object->HWindow != 0 && LookupWindow(object->HWindow) != nullptr) {
        DestroyWindowTree(object->HWindow);
    } else {
        delete object;
    }
}

void RequestClose(HWND window) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Destroying) {
        return;
    }
    // While a handler works the close waits, posted, and ends a rendering as a key does.
    if (InputHeld() || HandlerRunning()) {
        PostCloseRequest(window);
        return;
    }
    SendToWindow(window, WM_CLOSE, 0, 0);
}
