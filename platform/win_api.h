#pragma once

// The window, drawing and system operations the program calls, with the names and constants of
// the system they come from. Implemented on Qt in platform/.

#include "engine/palette_entry.h"

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t; // wide enough for a text pointer (CB_ADDSTRING, WM_SETTEXT)
using LRESULT = intptr_t;
using COLORREF = uint32_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Handles. Window handles are never reused, so a stale one is recognised by IsWindow.
// The handle types keep the names the system gives them.
// NOLINTBEGIN(bugprone-reserved-identifier)
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using HICON = HCURSOR;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HACCEL__;
using HACCEL = HACCEL__*;
struct HDROP__;
using HDROP = HDROP__*;

// Graphics objects share one base so that SelectObject and DeleteObject take any of them.
struct HGDIOBJ__ {
    virtual ~HGDIOBJ__() = default;

protected:
    HGDIOBJ__() = default;
};
using HGDIOBJ = HGDIOBJ__*;
struct HBITMAP__ : HGDIOBJ__ {};
using HBITMAP = HBITMAP__*;
struct HBRUSH__ : HGDIOBJ__ {};
using HBRUSH = HBRUSH__*;
struct HPALETTE__ : HGDIOBJ__ {};
using HPALETTE = HPALETTE__*;
// NOLINTEND(bugprone-reserved-identifier)

constexpr WORD LOWORD(LPARAM l) {
    return static_cast<WORD>(static_cast<uintptr_t>(l) & 0xFFFF);
}
constexpr WORD HIWORD(LPARAM l) {
    return static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELONG(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}
// Mouse positions are signed 16-bit words of lParam: x low, y high.
constexpr int16_t GET_X_LPARAM(LPARAM l) {
    return static_cast<int16_t>(LOWORD(l));
}
constexpr int16_t GET_Y_LPARAM(LPARAM l) {
    return static_cast<int16_t>(HIWORD(l));
}

struct POINT {
    int x;
    int y;
};

// The platform's rectangles exclude right and bottom.
struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// A resource named by text or by number (system cursors, numbered icons).
struct ResourceName {
    constexpr ResourceName(const char* name) : Name(name), Id(0) {}
    constexpr ResourceName(int id) : Name(nullptr), Id(id) {}
    const char* Name;
    int Id;
};

struct WNDCLASS {
    UINT style;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    HINSTANCE hInstance;
    const char* lpszClassName;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1]; // palNumEntries entries follow in the same block
};

// Window messages.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
// To the frame just before a popup of its menu bar opens: wParam the frame's menu (its popups
// have no handles of their own), LOWORD(lParam) the popup's place in the bar.
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_MDIACTIVATE = 0x0222;
inline constexpr UINT WM_DROPFILES = 0x0233; // wParam: the HDROP of the files
inline constexpr UINT WM_USER = 0x0400;

// Hit-test codes of WM_SETCURSOR.
inline constexpr WORD HTCLIENT = 1;

// Control notifications and messages.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr UINT CB_ADDSTRING = WM_USER + 3;
inline constexpr UINT CB_GETCURSEL = WM_USER + 7;
inline constexpr UINT CB_SETCURSEL = WM_USER + 14;
inline constexpr LRESULT CB_ERR = -1;

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;
inline constexpr UINT QS_KEY = 0x0001;
inline constexpr UINT QS_POSTMESSAGE = 0x0008;

// Window class styles and colours.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x8000);

// Message boxes.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Menus.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;

// The platform's standard MDI commands, bound by TMDIFrame; a menu script may name them.
inline constexpr UINT CM_MDIARRANGE = 24335;
inline constexpr UINT CM_MDITILE = 24336;
inline constexpr UINT CM_MDICASCADE = 24337;
inline constexpr UINT CM_MDICLOSEALL = 24338;
inline constexpr UINT CM_MDICREATE = 24339;

// Accelerator keys: the flags of an ACCELERATORS entry, and the virtual keys a script names.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_RIGHT = 0x27;

// System cursors.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;

// Help.
inline constexpr UINT HELP_QUIT = 2;
inline constexpr UINT HELP_INDEX = 3;
inline constexpr UINT HELP_HELPONHELP = 4;

// File dialogs: a filter is pairs of description and pattern, each ended by a 0, the list
// ended by another 0.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    const char* lpstrFilter;
    char* lpstrFile; // in: the name to start from; out: the file chosen (a path)
    DWORD nMaxFile;  // room at lpstrFile, the terminator included
    const char* lpstrTitle;
    DWORD Flags;
    const char* lpstrDefExt; // added to a name typed without one
};
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// Drawing.
inline constexpr int R2_NOT = 6;
inline constexpr int R2_COPYPEN = 13;
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr int NULL_BRUSH = 5;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF; // SetPixel outside the drawing area

// Local memory.
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;

// A device value: a palette index (top byte 1, index in the low 16 bits) or an RGB colour.
constexpr COLORREF PALETTEINDEX(WORD index) {
    return 0x01000000u | index;
}
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}

// Device contexts and drawing.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC reference); // 0: compatible with the screen
BOOL DeleteDC(HDC dc);
// 0 when the bitmap cannot be had; a bitmap with no width or height is valid.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE, and the object is kept, while it is selected into a DC; harmless for a stock object.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int object);
HBRUSH CreateSolidBrush(COLORREF color);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
void SetRect(RECT* rect, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int SetROP2(HDC dc, int mode); // returns the mode it replaces
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
// The bits of a bitmap as an 8-bit palette device holds them: one palette index a byte, row by
// row from the top, no padding. GetBitmapBits copies nothing and returns 0 when a pixel holds
// no palette index (an RGB colour, an index above 255); both return the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
void InvalidateRect(HWND window, const RECT* rect, BOOL erase); // rect 0: the whole client
void GetClientRect(HWND window, RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// In a window DC the window is shown through the palette from then on; returns its entries.
UINT RealizePalette(HDC dc);
void AnimatePalette(HPALETTE palette, UINT startIndex, UINT entries, const PALETTEENTRY* colors);

// Local memory: 0 when the block cannot be had. LocalFree returns 0 on success.
void* LocalAlloc(UINT flags, std::size_t bytes);
void* LocalFree(void* block);

// Windows, menus, cursors, timers, dialogs.
HMENU GetMenu(HWND window);
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
// MF_ENABLED or MF_GRAYED, by command; returns the state it replaces, or -1 for no such item.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
// The table of a script's ACCELERATORS resource, or 0 when there is none of that name. It
// belongs to the program's resources and is never freed.
HACCEL LoadAccelerators(HINSTANCE instance, ResourceName name);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
void SetWindowText(HWND window, const char* text);
HCURSOR LoadCursor(HINSTANCE instance, ResourceName name); // instance 0: a system cursor
HCURSOR SetCursor(HCURSOR cursor);                         // returns the cursor it replaces
HICON LoadIcon(HINSTANCE instance, ResourceName name);
HWND SetCapture(HWND window);
void ReleaseCapture();
UINT SetTimer(HWND window, UINT id, UINT milliseconds, void* callback); // 0 on failure
BOOL KillTimer(HWND window, UINT id);
HWND SetActiveWindow(HWND window);
// The outer rectangle of a window in device pixels: for a child window, in the client
// coordinates of its parent (the MDI client for an MDI child); for a top-level window, on the
// screen without the window manager's frame.
void GetWindowRect(HWND window, RECT* rect);
// Moves and sizes a window's outer rectangle, in the coordinates GetWindowRect gives.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL IsWindow(HWND window);
HWND GetDlgItem(HWND dialog, int id);
BOOL EnableWindow(HWND window, BOOL enable);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
int GetDlgItemText(HWND dialog, int id, char* buffer, int room); // at most room - 1 characters
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// The kinds of messages waiting for the program, of those in flags, in both words: QS_KEY for a
// key message that PeekMessage over the key range would find, QS_POSTMESSAGE for a request posted
// while a handler works (a window's close, "Close All"). It looks as PeekMessage does, but is no
// PeekMessage.
DWORD GetQueueStatus(UINT flags);
BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data);
// Modal file dialogs: TRUE with the path in lpstrFile, FALSE when cancelled or when the path
// does not fit in nMaxFile.
BOOL GetOpenFileName(OPENFILENAME* request);
BOOL GetSaveFileName(OPENFILENAME* request);

// Files dropped from a file manager. A window that accepts them gets WM_DROPFILES for a drop of
// local files on it or on a window inside it that does not accept them itself; a drag that
// carries no local file is refused (the pointer shows it cannot be dropped).
void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF: the number of files. Otherwise the length of that file's path, which is
// copied into file (at most room - 1 characters and a terminator) unless file is null.
UINT DragQueryFile(HDROP drop, UINT index, char* file, UINT room);
// Frees what WM_DROPFILES handed over.
void DragFinish(HDROP drop);
