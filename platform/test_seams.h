#pragma once

// Hooks for tests: record and answer message boxes and help calls, make allocations fail,
// post key messages, read what a window or bitmap holds, route a command as the menu does,
// and count the objects the layer holds.

#include "platform/win_api.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ResourceScript;
class TMDIFrame;
class TWindowsObject;

namespace TestSeams {

// An empty handler restores the real behaviour.
using MessageBoxHandler =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

using WinHelpHandler =
    std::function<void(HWND window, const std::string& file, UINT command, DWORD data)>;
void SetWinHelpHandler(WinHelpHandler handler);
// The folders the real help window looks for its pages in, in order (empty: the installed
// folder beside the program, then the build tree's).
void SetHelpFolders(std::vector<std::string> folders);

// Answers GetOpenFileName (save false) and GetSaveFileName (save true) instead of the dialog:
// file comes in as the name the dialog starts from and goes out as the path chosen; false is
// Cancel.
using FileDialogHandler =
    std::function<bool(HWND owner, bool save, const std::string& title, std::string& file)>;
void SetFileDialogHandler(FileDialogHandler handler);

// While set, CreateCompatibleBitmap returns 0.
void SetBitmapFailure(bool fail);
// Bitmaps above this many pixels are refused (0: no limit).
void SetBitmapPixelLimit(std::size_t pixels);
// A bitmap is refused when it and the live ones would hold more than this many pixels together,
// as when memory runs out (0: no limit).
void SetBitmapMemoryLimit(std::size_t pixels);
// While set, LocalAlloc returns 0.
void SetLocalAllocFailure(bool fail);
// While set, SetTimer returns 0.
void SetTimerFailure(bool fail);

// Puts a key message into the queue as a key press would (WM_KEYDOWN, WM_KEYUP, ...).
void PostKeyMessage(HWND window, UINT message, WPARAM virtualKey);
// Runs the action at the start of every PeekMessage, before it looks into the queue (an empty
// action: none), so that a test can count a rendering's looks for a key and post one at any.
void SetPeekHook(std::function<void()> action);
// Runs the queue until nothing is pending.
void ProcessPendingMessages();
// A key of the keyboard going down or coming up (WM_KEYDOWN, WM_KEYUP), by its virtual-key
// code, to what holds the keyboard now: an open menu, else a modal box, else the focus widget
// of the active window or of the frame. While a handler works it is held, as a real key is.
// The modifiers (FALT, FCONTROL, FSHIFT) are held down with it.
void KeyInput(UINT message, WPARAM virtualKey, BYTE modifiers = 0);
// The window that holds the keyboard in the frame: the one that has it whenever the frame is
// active (the frame itself while its menu bar holds it), or 0.
HWND FocusedWindow(HWND frame);

// A click of the pointer on the title of the frame's menu-bar popup at this index, in the
// order of the script: opens it, or closes it when it is open.
void ClickMenuTitle(HWND frame, int popupIndex);
// The index of the frame's popup that is open now, or -1.
int OpenMenuPopup(HWND frame);

// What a pixel holds: its device value, and the colour it is presented in (0xRRGGBB).
COLORREF SurfaceDeviceValue(HWND window, int x, int y);
uint32_t SurfacePresentedColor(HWND window, int x, int y);
// CLR_INVALID for a pixel outside the bitmap or a handle that is no bitmap.
COLORREF BitmapDeviceValue(HBITMAP bitmap, int x, int y);
uint32_t BitmapPresentedColor(HBITMAP bitmap, HPALETTE palette, int x, int y);

// Sends a menu command the way choosing it from the frame's menu does.
void RouteMenuCommand(TMDIFrame* frame, UINT commandId);

// The object of a window handle, or null.
TWindowsObject* ObjectOf(HWND window);

bool IsMenuItemChecked(HMENU menu, UINT commandId);
// False for a greyed item and for no such item.
bool IsMenuItemEnabled(HMENU menu, UINT commandId);

// Dialogs, driven as a user would. Each acts at once and delivers the notifications the
// real input gives (EN_KILLFOCUS when focus leaves an edit, CBN_SELCHANGE, BN_CLICKED).
HWND ActiveModalDialog(); // the dialog a modal loop is running, or 0
void TypeIntoControl(HWND dialog, int controlId, const std::string& text); // replaces the text
void FocusControl(HWND dialog, int controlId);
void ClickControl(HWND dialog, int controlId);
void SelectComboItem(HWND dialog, int controlId, int index);
std::string ControlText(HWND dialog, int controlId);
bool IsControlEnabled(HWND dialog, int controlId);
// A control of a dialog: where it lies, in the dialog's logical pixels, and for a drop-down list
// the entries it cannot show whole, closed (the chosen entry in the box) and open (a row of the
// list that drops down). The list is opened to look and closed again.
struct ControlLook {
    bool Found = false;
    RECT Place{};
    std::vector<std::string> CutClosed;
    std::vector<std::string> CutOpen;
};
ControlLook LookOfControl(HWND dialog, int controlId);
// Runs the action once the next modal dialog has started (from inside its loop).
void OnNextModalDialog(std::function<void(HWND dialog)> action);

// Menus and dialogs are built from this script instead of the program's (null: the program's
// again). The script must outlive its use.
void UseResourceScript(const ResourceScript* script);

// The window message as the platform delivers it to the window's object; its result.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a dialog shows: whether it is on screen, its caption, and the texts of its labels run
// together.
struct DialogLook {
    bool Shown = false;
    std::string Caption;
    std::string Text;
};
DialogLook LookOfDialog(HWND dialog);

// Menus and dialogs are built from the program's script without this dialog, as a broken
// installation gives it (empty: the whole script again). False when the script has no such
// dialog.
bool LeaveOutDialog(const std::string& name);

// The help window: whether it is open and on screen, which window it is (0: none), the file of
// the page it shows and that page's text.
struct HelpWindowLook {
    bool Open = false;
    bool Shown = false;
    std::uintptr_t Window = 0;
    std::string PageFile;
    std::string PageText;
};
HelpWindowLook LookOfHelpWindow();

// Input as the window system gives it. A key (WM_KEYDOWN or WM_KEYUP) comes through Qt's queue
// to the window's client area, as the keyboard's does.
void KeyboardInput(HWND window, UINT message, WPARAM virtualKey);
// The pointer at device pixel (x, y) of a window's client area (WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP): it enters at the top-level window, and Qt finds the widget under the pointer,
// or the one the pressed button holds. It needs Qt's test library, so it is in its own
// library, vortilux_pointer_seam.
void PointerInput(HWND window, UINT message, int x, int y);
// The user drags a window's frame: the window grows by (dx, dy) logical pixels.
void ResizeWindowBy(HWND window, int dx, int dy);
// The minimise button of a window.
void MinimizeWindow(HWND window);
// The maximise button of a window.
void MaximizeWindow(HWND window);
// The pointer chooses an item of the frame's menu bar: a click on the popup's title, then one on
// the item (texts as the script writes them, with their '&'). False when there is no such item.
bool ChooseMenuItemWithPointer(HWND frame, const std::string& popup, const std::string& item);

// A drag from another program (a file manager) carrying these local files and this text
// (either may be empty), dropped at device pixel (x, y) of a window's client area. True when
// the window under the pointer took it as a copy; false when the drag was refused (its pointer
// showed it could not be dropped there).
bool DropInput(HWND window, int x, int y, const std::vector<std::string>& files,
               const std::string& text = {});

// Acts as the close box of a window (the frame, a child, a dialog) does.
void CloseWindow(HWND window);
// Mouse input over a window's client area at device pixel (x, y), as the mouse gives it:
// WM_LBUTTONDOWN, WM_LBUTTONUP or WM_MOUSEMOVE (WM_SETCURSOR first when not captured). While
// the mouse is captured the position may lie outside the client area.
void MouseInput(HWND window, UINT message, int x, int y);
// The cursor shown over a window's client area now.
HCURSOR CursorShownOver(HWND window);

struct LiveObjects {
    int Windows = 0;
    int DeviceContexts = 0;
    int Bitmaps = 0;
    int Brushes = 0;
    int Palettes = 0;
    int Timers = 0;
    int LocalBlocks = 0; // LocalAlloc blocks not yet freed
    int Drops = 0;       // dropped files handed over and not yet finished
};
LiveObjects CountLiveObjects();

} // namespace TestSeams
