/*
 * Keeps the tree of window objects and ties each object to its window. A parent lists its children
 * and deletes them when it goes; deleting an object also destroys a window it still has.
 * DefWndProc holds the default answers to closing, dialog setup and the cursor, and closing goes
 * through CanClose, which asks the whole tree below.
 */
#include "platform/owl.h"
#include "platform/windows/cursors.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/qt_application.h"
#include "platform/windows/window_lifetime.h"
#include "platform/windows/window_registry.h"

#include <algorithm>

TWindowsObject::TWindowsObject(TWindowsObject* parent)
    : Parent(parent), Life(std::make_shared<TLifeToken>()) {
    if (Parent != nullptr) {
        Parent->ChildList.push_back(this);
    }
}

TWindowsObject::~TWindowsObject() {
    // Marks the object as gone first, so that holders of the token see it while the window and the
    // children are being destroyed.
    Life->Alive = false;
    // Deleted while its window lives: the window goes too, without its object.
    if (WindowRecord* record = LookupWindow(HWindow)) {
        // Cleared first, so that destroying the window cannot reach this half-destroyed object
        // through its record.
        record->Object = nullptr;
        DestroyWindowTree(HWindow);
    }
    // Child objects go with their parent; their windows were destroyed before this one.
    while (!ChildList.empty()) {
        TWindowsObject* child = ChildList.back();
        ChildList.pop_back();
        // With no parent set, the child's destructor does not call RemoveChild on this object.
        child->Parent = nullptr;
        DeleteObjectAndWindow(child);
    }
    if (Parent != nullptr) {
        Parent->RemoveChild(this);
    }
}

TApplication* TWindowsObject::GetApplication() const {
    return CurrentApplication();
}

HINSTANCE TWindowsObject::GetModule() const {
    TApplication* application = GetApplication();
    return application != nullptr ? application->hInstance : 0;
}

bool TWindowsObject::CanClose() {
    // A copy is walked, so that a CanClose that changes ChildList does not upset the loop. It
    // stops at the first refusal, and having no children means yes.
    const std::vector<TWindowsObject*> children = ChildList;
    return std::all_of(children.begin(), children.end(),
                       [](TWindowsObject* child) { return child->CanClose(); });
}

void TWindowsObject::ForEach(void (*action)(TWindowsObject* child, void* arg), void* arg) {
    // The action may delete the child it is given, which takes it out of ChildList but does not
    // disturb this copy.
    const std::vector<TWindowsObject*> children = ChildList;
    for (TWindowsObject* child : children) {
        action(child, arg);
    }
}

bool TWindowsObject::Respond(TResponseRange, UINT, TMessage&) {
    return false;
}

void TWindowsObject::DefWndProc(TMessage& msg) {
    msg.Result = 0;
    switch (msg.Message) {
    case WM_CLOSE:
        if (CanClose()) {
            Destroy();
        }
        break;
    case WM_INITDIALOG:
        // A dialog that takes no WM_INITDIALOG of its own is set up by the platform.
        SetupWindow();
        msg.Result = TRUE;
        break;
    case WM_SETCURSOR:
        msg.Result = DefaultSetCursor(msg.Receiver, LOWORD(msg.LParam)) ? TRUE : FALSE;
        break;
    default:
        break;
    }
}

bool TWindowsObject::Create(std::string& error) {
    error = "This kind of object has no window.";
    return false;
}

void TWindowsObject::SetupWindow() {}

void TWindowsObject::Destroy() {
    if (HWindow != 0) {
        DestroyWindowTree(HWindow);
    }
}

void TWindowsObject::RemoveChild(TWindowsObject* child) {
    ChildList.erase(std::remove(ChildList.begin(), ChildList.end(), child), ChildList.end());
}
