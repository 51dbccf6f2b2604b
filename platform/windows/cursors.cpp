/*
 * Turns cursor and icon names or ids into handles, loading an image on first use and giving the
 * same handle for it afterwards. A cursor being set takes one of two ways, chosen by AskingWindow:
 * during a WM_SETCURSOR it goes to that window's widget, otherwise it becomes the application's
 * override cursor. The override is taken back by SendSetCursor, before the window is asked again.
 * CurrentCursor tells what was set last, whichever way it was shown.
 */
#include "platform/windows/cursors.h"

#include "platform/resources/program_resources.h"
#include "platform/windows/message_dispatch.h"
#include "platform/windows/window_registry.h"

#include <QGuiApplication>
#include <QPixmap>
#include <map>
#include <memory>
#include <string>

namespace {

// Owns the cursors and icons behind the handles given out. Entries are not removed, so a handle
// stays valid while the program runs and can be kept in a window class.
std::map<std::string, std::unique_ptr<HCURSOR__>>& Loaded() {
    static std::map<std::string, std::unique_ptr<HCURSOR__>> loaded;
    return loaded;
}

HCURSOR Current = nullptr;
// Tells a cursor not yet set from one set to null, which hides the pointer; without it, null would
// turn back into the arrow.
bool CurrentKnown = false;
HWND AskingWindow = 0; // the window whose WM_SETCURSOR is being answered
bool OverrideShown = false;

std::string Upper(const char* text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

// The raw pointer is taken before the move, which leaves the unique_ptr empty. The object itself
// does not move, so the handle holds even as the map grows.
HCURSOR Keep(const std::string& key, std::unique_ptr<HCURSOR__> cursor) {
    HCURSOR handle = cursor.get();
    Loaded()[key] = std::move(cursor);
    return handle;
}

HCURSOR SystemCursor(int id) {
    std::string key = "system:";
    key.append(std::to_string(id));
    if (auto found = Loaded().find(key); found != Loaded().end()) {
        return found->second.get();
    }
    Qt::CursorShape shape;
    switch (id) {
    case IDC_ARROW:
        shape = Qt::ArrowCursor;
        break;
    case IDC_CROSS:
        shape = Qt::CrossCursor;
        break;
    case IDC_WAIT:
        shape = Qt::WaitCursor;
        break;
    default:
        return 0;
    }
    auto cursor = std::make_unique<HCURSOR__>();
    cursor->Cursor = QCursor(shape);
    return Keep(key, std::move(cursor));
}

// The program's cursor or icon; names are not case-sensitive.
HCURSOR ProgramImage(ImageResourceKind kind, ResourceName name) {
    // The prefix keeps a cursor and an icon of one name apart, and the # marks an id: a cursor
    // named "Hand" is kept as "cursor:HAND", icon 7 as "icon:#7".
    std::string key = kind == ImageResourceKind::Cursor ? "cursor:" : "icon:";
    if (name.Name != nullptr) {
        key.append(Upper(name.Name));
    } else {
        key.push_back('#');
        key.append(std::to_string(name.Id));
    }
    if (auto found = Loaded().find(key); found != Loaded().end()) {
        return found->second.get();
    }
    const std::optional<IconImage> image =
        name.Name != nullptr ? LoadProgramImage(kind, name.Name) : LoadProgramImage(kind, name.Id);
    if (!image || image->Image.isNull()) {
        return 0;
    }
    auto handle = std::make_unique<HCURSOR__>();
    const QPixmap pixmap = QPixmap::fromImage(image->Image);
    if (kind == ImageResourceKind::Cursor) {
        handle->Cursor = QCursor(pixmap, image->HotSpot.x(), image->HotSpot.y());
    } else {
        handle->Icon = QIcon(pixmap);
    }
    return Keep(key, std::move(handle));
}

void Show(HCURSOR cursor) {
    const QCursor shape = cursor != nullptr ? cursor->Cursor : QCursor(Qt::BlankCursor);
    if (AskingWindow != 0) {
        // Looked up at each call, since the handler that sets the cursor may already have
        // destroyed its window.
        WindowRecord* record = LookupWindow(AskingWindow);
        if (record != nullptr && record->Presenter != nullptr) {
            record->Presenter->setCursor(shape);
            record->Cursor = cursor;
        }
        return;
    }
    // Set outside WM_SETCURSOR (in the middle of a command): shown everywhere until the mouse
    // next moves with no handler working.
    if (QGuiApplication::instance() == nullptr) {
        return;
    }
    // Qt stacks override cursors. Replacing the top one keeps the stack one deep, so that a single
    // restore brings the windows' own cursors back.
    if (OverrideShown) {
        QGuiApplication::changeOverrideCursor(shape);
    } else {
        QGuiApplication::setOverrideCursor(shape);
        OverrideShown = true;
    }
}

} // namespace

HCURSOR LoadCursor(HINSTANCE instance, ResourceName name) {
    if (name.Name == nullptr && instance == 0) {
        return SystemCursor(name.Id);
    }
    return ProgramImage(ImageResourceKind::Cursor, name);
}

HICON LoadIcon(HINSTANCE, ResourceName name) {
    return ProgramImage(ImageResourceKind::Icon, name);
}

HCURSOR CurrentCursor() {
    if (!CurrentKnown) {
        Current = SystemCursor(IDC_ARROW);
        CurrentKnown = true;
    }
    return Current;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = CurrentCursor();
    Current = cursor;
    Show(cursor);
    return previous;
}

void SendSetCursor(HWND window) {
    // The override goes first, as it would cover whatever cursor the window is about to set on its
    // widget.
    MouseMovedAfterSetCursor();
    // Put back afterwards rather than zeroed, so that a request made within another leaves the
    // outer one still answering for its own window.
    const HWND asking = AskingWindow;
    AskingWindow = window;
    SendToWindow(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELONG(HTCLIENT, static_cast<WORD>(WM_MOUSEMOVE)));
    AskingWindow = asking;
}

bool DefaultSetCursor(HWND window, WORD hitTest) {
    WindowRecord* record = LookupWindow(window);
    // Without a class cursor nothing is set, and the pointer keeps the shape it has.
    if (hitTest != HTCLIENT || record == nullptr || record->Class.hCursor == 0) {
        return false;
    }
    SetCursor(record->Class.hCursor);
    return true;
}

bool CursorSetEverywhere() {
    return OverrideShown;
}

void MouseMovedAfterSetCursor() {
    if (OverrideShown) {
        QGuiApplication::restoreOverrideCursor();
        OverrideShown = false;
    }
}
