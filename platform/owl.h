#pragma once

// The class library the program is written against: application, window and dialog objects
// whose messages reach handlers through per-class response tables.

#include "platform/win_api.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TApplication;
class TWindowsObject;
class TMDIClient;

// The message record a handler receives.
struct TMessage {
    HWND Receiver = 0;
    UINT Message = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// A response table has three ranges: window message n, notification from control n (the
// notification code is HIWORD of LParam), menu command n.
enum class TResponseRange { Message, Notification, Command };

template <class T> using TResponseHandler = void (T::*)(TMessage&);

template <class T> struct TResponseEntry {
    TResponseRange Range;
    UINT Id;
    TResponseHandler<T> Handler;
};

template <class T>
constexpr TResponseEntry<T> OnMessage(UINT message, TResponseHandler<T> handler) {
    return {TResponseRange::Message, message, handler};
}
template <class T>
constexpr TResponseEntry<T> OnNotification(UINT controlId, TResponseHandler<T> handler) {
    return {TResponseRange::Notification, controlId, handler};
}
template <class T>
constexpr TResponseEntry<T> OnCommand(UINT commandId, TResponseHandler<T> handler) {
    return {TResponseRange::Command, commandId, handler};
}

// Runs the handler of (range, id) from a class's table; false when the table has none.
// A class with a table overrides Respond as
//   return RespondFrom(this, Table, range, id, msg) || Base::Respond(range, id, msg);
template <class T, std::size_t N>
bool RespondFrom(T* self, const TResponseEntry<T> (&table)[N], TResponseRange range, UINT id,
                 TMessage& msg) {
    for (const TResponseEntry<T>& entry : table) {
        if (entry.Range == range && entry.Id == id) {
            (self->*entry.Handler)(msg);
            return true;
        }
    }
    return false;
}

// Marks an object alive; a TObjectRef sees it go when the object is deleted.
struct TLifeToken {
    bool Alive = true;
};

// A reference to an interface object that the platform may delete (with its window): it
// reads as null from then on, so a deleted object is never touched.
template <class T> class TObjectRef {
public:
    TObjectRef() = default;
    TObjectRef(T* object) : Object(object), Token(object ? object->LifeToken() : nullptr) {}
    T* Get() const { return Token && Token->Alive ? Object : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* Object = nullptr;
    std::shared_ptr<TLifeToken> Token;
};

class TWindowsObject {
public:
    explicit TWindowsObject(TWindowsObject* parent);
    virtual ~TWindowsObject();
    TWindowsObject(const TWindowsObject&) = delete;
    TWindowsObject& operator=(const TWindowsObject&) = delete;

    HWND HWindow = 0;
    TWindowsObject* Parent;
    std::string Title;

    TApplication* GetApplication() const;
    HINSTANCE GetModule() const;

    // True only when every child object agrees.
    virtual bool CanClose();
    // The action runs once for each child object, in creation order.
    void ForEach(void (*action)(TWindowsObject* child, void* arg), void* arg);

    // Finds and runs a handler; false when no table up the class chain has one.
    virtual bool Respond(TResponseRange range, UINT id, TMessage& msg);
    // The platform's own processing of a window message no handler took.
    virtual void DefWndProc(TMessage& msg);

    // Makes the window of the object's kind (widgets, WM_CREATE, SetupWindow, shown); on failure
    // says why in error and leaves no window behind. The program asks through
    // TApplication::MakeWindow, which first sees that the object has no window yet.
    virtual bool Create(std::string& error);
    // Called once the window exists, before it is shown.
    virtual void SetupWindow();
    // Destroys the window; the object is deleted with it.
    virtual void Destroy();

    std::shared_ptr<TLifeToken> LifeToken() const { return Life; }

    // The child objects, in creation order (for the platform and tests).
    const std::vector<TWindowsObject*>& Children() const { return ChildList; }
    void RemoveChild(TWindowsObject* child);

private:
    std::vector<TWindowsObject*> ChildList;
    std::shared_ptr<TLifeToken> Life;
};

// Creation attributes: outer size and position in pixels of a 96-dpi screen.
struct TWindowAttr {
    DWORD Style = 0;
    int X = CW_USEDEFAULT;
    int Y = CW_USEDEFAULT;
    int W = CW_USEDEFAULT;
    int H = CW_USEDEFAULT;
};

class TWindow : public TWindowsObject {
public:
    TWindow(TWindowsObject* parent, const char* title);

    TWindowAttr Attr;

    // The class record: by default redraw on resize, the arrow cursor, the window colour as
    // background, no icon.
    virtual void GetWindowClass(WNDCLASS& windowClass);
    // Paints the invalid part of the client area; the layer has erased it first.
    virtual void Paint(HDC paintDC, PAINTSTRUCT& paintInfo);

    // An MDI child when the parent is a frame, else a window of its own.
    bool Create(std::string& error) override;
};

class TMDIFrame : public TWindow {
public:
    TMDIFrame(const char* title, const char* menuName);

    int ChildMenuPos = 0; // the popup that lists the open children
    TMDIClient* ClientWnd = nullptr;

    void GetWindowClass(WNDCLASS& windowClass) override;
    // The main window with the menu the frame names.
    bool Create(std::string& error) override;
    // Makes the MDI client and takes it out of the frame's child list.
    void SetupWindow() override;
    virtual TWindowsObject* CreateChild();

    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;

    void CMArrangeIcons(TMessage& msg);
    void CMTileChildren(TMessage& msg);
    void CMCascadeChildren(TMessage& msg);
    void CMCloseChildren(TMessage& msg); // every child's CanClose first; one refusal closes none
    void CMCreateChild(TMessage& msg);

    const std::string& MenuName() const { return Menu; }

private:
    std::string Menu;
};

// The MDI area of a frame; appends the open children to the frame's child-menu popup.
class TMDIClient : public TWindow {
public:
    explicit TMDIClient(TMDIFrame* frame);
    // The frame has no client from then on.
    ~TMDIClient() override;

    // The area inside the frame's main window.
    bool Create(std::string& error) override;
};

class TDialog : public TWindowsObject {
public:
    TDialog(TWindowsObject* parent, const char* resourceName);

    const std::string& ResourceName() const { return Resource; }
    bool IsModal = false;

    // Ends a modal dialog with IDOK (a modeless one is destroyed).
    virtual void Ok(TMessage& msg);
    // Ends a modal dialog with IDCANCEL (a modeless one is destroyed).
    virtual void Cancel(TMessage& msg);

    // A modeless dialog (ExecDialog runs one modally).
    bool Create(std::string& error) override;

    bool Respond(TResponseRange range, UINT id, TMessage& msg) override;

private:
    std::string Resource;
};

class TApplication {
public:
    // name, then the program's arguments.
    TApplication(const char* name, int argc, char** argv);
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    std::string Name;
    TWindowsObject* MainWindow = nullptr;
    int Status = 0;
    HINSTANCE hInstance = 0;
    // Keys the message loop turns into commands of the main window (0: none).
    HACCEL HAccTable = 0;

    // Makes MainWindow.
    virtual void InitMainWindow();
    // InitMainWindow, then the main window made and shown; MainWindow is null after a failure.
    virtual void InitInstance();
    // InitInstance, then the message loop until the main window is gone.
    int Run();

    // Creates the object's window; returns the object, or null after reporting the failure in
    // a message box (the object is then deleted).
    TWindowsObject* MakeWindow(TWindowsObject* object);
    // Runs the dialog modally and then deletes it; returns its result, or -1 on failure.
    int ExecDialog(TDialog* dialog);
};
