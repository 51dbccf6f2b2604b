#include "platform/windows/message_dispatch.h"

#include "platform/windows/catch_up.h"
#include "platform/windows/frame_window.h"
#include "platform/windows/mdi_client.h"
#include "platform/windows/window_registry.h"

#include <QApplication>
#include <QMetaObject>

namespace {

bool Held = false;
int HandlerDepth = 0;
bool CatchUpQueued = false;
bool CatchUpWanted = false;

void QueueCatchUp() {
    QCoreApplication* application = QCoreApplication::instance();
    if (CatchUpQueued || application == nullptr) {
        return;
    }
    CatchUpQueued = true;
    QMetaObject::invokeMethod(
        application,
        [] {
            CatchUpQueued = false;
            if (Held || HandlerDepth > 0) {
                CatchUpWanted = true; // the handler that is still running asks again
                return;
            }
            CatchUpWanted = false;
            RunCatchUp();
        },
        Qt::QueuedConnection);
}

} // namespace

bool InputHeld() {
    return Held;
}
void SetInputHeld(bool held) {
    Held = held;
}

HandlerScope::HandlerScope() {
    ++HandlerDepth;
}
HandlerScope::~HandlerScope() {
    if (--HandlerDepth == 0 && CatchUpWanted) {
        QueueCatchUp();
    }
}
bool HandlerRunning() {
    return HandlerDepth > 0;
}

NestedLoopScope::NestedLoopScope() : SavedDepth(HandlerDepth) {
    HandlerDepth = 0;
}
NestedLoopScope::~NestedLoopScope() {
    HandlerDepth = SavedDepth;
}

void CatchUpLater() {
    CatchUpWanted = true;
    if (HandlerDepth == 0 && !Held) {
        QueueCatchUp();
    }
}

LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = LookupWindow(window);
    if (record == nullptr || record->Object == nullptr) {
        return 0;
    }
    TWindowsObject* object = record->Object;
    TMessage msg{window, message, wParam, lParam, 0};
    HandlerScope scope;
    // The object may be deleted inside its handler (Destroy): nothing touches it afterwards.
    if (!object->Respond(TResponseRange::Message, message, msg)) {
        object->DefWndProc(msg);
    }
    return msg.Result;
}

void SendNotification(HWND dialog, int controlId, WORD code) {
    WindowRecord* record = LookupWindow(dialog);
    if (record == nullptr || record->Object == nullptr) {
        return;
    }
    TWindowsObject* object = record->Object;
    const UINT id = static_cast<UINT>(controlId) & 0xFFFF;
    TMessage msg{dialog, WM_COMMAND, id, MAKELONG(0, code), 0};
    HandlerScope scope;
    if (object->Respond(TResponseRange::Message, WM_COMMAND, msg)) {
        return;
    }
    if (!object->Respond(TResponseRange::Notification, id, msg)) {
        object->DefWndProc(msg);
    }
}

TWindowsObject* CommandTarget(HWND frame) {
    WindowRecord* frameRecord = LookupWindow(frame);
    if (frameRecord == nullptr || frameRecord->Object == nullptr) {
        return nullptr;
    }
    // The window with the keyboard focus, or its nearest ancestor that has an object; when
    // the focus is on the frame itself (its menu bar), outside the program's windows or
    // nowhere, no window has it and the active child stands in.
    if (const QWidget* focus = QApplication::focusWidget()) {
        for (HWND window = WindowOfWidget(focus); window != 0;) {
            WindowRecord* record = LookupWindow(window);
            if (record->Kind == WindowKind::Frame) {
                break;
            }
            if (record->Object != nullptr && record->Kind != WindowKind::MdiClient) {
                return record->Object;
            }
            window = record->Owner;
        }
    }
    if (WindowRecord* child = LookupWindow(ActiveMdiChild(frame))) {
        return child->Object;
    }
    return frameRecord->Object;
}

void RouteCommand(HWND frame, UINT commandId) {
    WindowRecord* frameRecord = LookupWindow(frame);
    if (frameRecord == nullptr || frameRecord->Object == nullptr) {
        return;
    }
    TWindowsObject* target = CommandTarget(frame);
    HandlerScope scope;
    // The frame owns the menu and hears WM_COMMAND first; unless it takes the message itself,
    // the command goes to the focus window's object and up its parents.
    TMessage frameMsg{frame, WM_COMMAND, commandId, 0, 0};
    if (frameRecord->Object->Respond(TResponseRange::Message, WM_COMMAND, frameMsg)) {
        return;
    }
    for (TWindowsObject* object = target; object != nullptr; object = object->Parent) {
        TMessage msg{object->HWindow, WM_COMMAND, commandId, 0, 0};
        if (object->Respond(TResponseRange::Command, commandId, msg)) {
            return;
        }
    }
}
