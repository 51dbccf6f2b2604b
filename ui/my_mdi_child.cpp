/*
 * Sets up and tears down one MDI child, routes its messages and commands to its methods, and
 * paints its stored image with any selection on top. A child starts from a copy of DefaultParams;
 * activation and the accuracy commands write back to that shared record. The menu belongs to the
 * parent window, so activation makes it show the state of the child that has become active.
 */
#include "ui/my_mdi_child.h"

#include "resources/resource.h"
#include "ui/selection_box.h"
#include "ui/stop_dialog.h"

#include <cstdio>

int16_t ChildCounter = 0;

namespace {

// The accuracy items, in the order they are unchecked; the first five are levels 1 to 5.
constexpr UINT AccuracyItems[] = {CM_ACCURACY1, CM_ACCURACY2, CM_ACCURACY3,
                                  CM_ACCURACY4, CM_ACCURACY5, CM_CALCALLPOINTS};

// Must equal the id child_palette.cpp passes to SetTimer, or deactivation would leave the cycling
// timer running.
constexpr UINT CycleTimerId = 2;

// Respond looks messages and commands up here, so a new handler is not called for them until it
// has an entry.
const TResponseEntry<TMyMDIChild> ChildResponses[] = {
    OnMessage(WM_TIMER, &TMyMDIChild::WMTimer),
    OnMessage(WM_MDIACTIVATE, &TMyMDIChild::WMMDIActivate),
    OnMessage(WM_CREATE, &TMyMDIChild::WMCreate),
    OnMessage(WM_SETCURSOR, &TMyMDIChild::WMSetCursor),
    OnMessage(WM_LBUTTONDOWN, &TMyMDIChild::WMLButtonDown),
    OnMessage(WM_LBUTTONUP, &TMyMDIChild::WMLButtonUp),
    OnMessage(WM_MOUSEMOVE, &TMyMDIChild::WMMouseMove),
    OnCommand(CM_SETTYPE, &TMyMDIChild::CMSetType),
    OnCommand(CM_CALCULATE, &TMyMDIChild::CMCalculate),
    OnCommand(CM_RED, &TMyMDIChild::CMRed),
    OnCommand(CM_BLUE, &TMyMDIChild::CMBlue),
    OnCommand(CM_REDBLUE, &TMyMDIChild::CMRedBlue),
    OnCommand(CM_STRIPES, &TMyMDIChild::CMStripes),
    OnCommand(CM_CYCLE, &TMyMDIChild::CMCycle),
    OnCommand(CM_STOPCYCLE, &TMyMDIChild::CMStopCycle),
    OnCommand(CM_ACCURACY1, &TMyMDIChild::CMAccuracy1),
    OnCommand(CM_ACCURACY2, &TMyMDIChild::CMAccuracy2),
    OnCommand(CM_ACCURACY3, &TMyMDIChild::CMAccuracy3),
    OnCommand(CM_ACCURACY4, &TMyMDIChild::CMAccuracy4),
    OnCommand(CM_ACCURACY5, &TMyMDIChild::CMAccuracy5),
    OnCommand(CM_CALCALLPOINTS, &TMyMDIChild::CMCalcAllPoints),
    OnCommand(CM_SAVEIMAGE, &TMyMDIChild::CMSaveImageAs),
    OnCommand(CM_BACK, &TMyMDIChild::CMBack),
    OnCommand(CM_FORWARD, &TMyMDIChild::CMForward),
};

} // namespace

TMyMDIChild::TMyMDIChild(TWindowsObject* parent) : TWindow(parent, "") {
    Attr.W = 150;
    Attr.H = 160;

    StopDialog = nullptr;

    // The destructor does not lower the count, so closing a child does not free its number. The
    // title needs at most 12 + 6 + 1 = 19 of the 32 bytes.
    ++ChildCounter;
    char title[32];
    std::snprintf(title, sizeof title, "%s%i", "Mandelbrot #", ChildCounter);
    Title = title;

    // Copied first because the image view and magnification are worked out from it; a YExtent of
    // 0.5 gives a magnification of 2.
    static_cast<FractalParams&>(*this) = DefaultParams;
    ImageView = ImageViewOf(*this, 0);
    Magnification = 1 / YExtent;

    MemoryDC = 0;
    ImageBitmap = 0;
    CycleTimer = 0;

    // Without the block the child has no palette at all (PaletteHandle stays 0): it still opens
    // and renders, and every palette step (schemes, cycling, realizing on activation) leaves
    // palettes alone rather than touch one that is not there.
    PaletteBlock = static_cast<LOGPALETTE*>(LocalAlloc(
        LMEM_ZEROINIT, sizeof(LOGPALETTE) + (FractalPaletteSize - 1) * sizeof(PALETTEENTRY)));
    // LOGPALETTE declares one entry itself, hence the FractalPaletteSize - 1 in the allocation.
    // The entries are filled before CreatePalette because it copies them; later changes go through
    // AnimatePalette.
    if (PaletteBlock) {
        PaletteBlock->palVersion = 0x300;
        PaletteBlock->palNumEntries = FractalPaletteSize;
        FillInitialGradient(PaletteEntries());
        PaletteHandle = CreatePalette(PaletteBlock);
    }

    Dragging = 0;
    HasSelection = 0;
    PointerInBox = 0;
}

TMyMDIChild::~TMyMDIChild() {
    // The memory context goes first: it holds the bitmap and the palette.
    if (MemoryDC) {
        DeleteDC(MemoryDC);
    }
    if (ImageBitmap) {
        DeleteObject(ImageBitmap);
    }
    if (PaletteBlock) {
        LocalFree(PaletteBlock);
    }
    if (PaletteHandle) {
        DeleteObject(PaletteHandle);
    }
    if (HasSelection) {
        SelectionBox.reset();
    }
}

// The result refers to the block's own entries, so FillScheme and RotatePalette change what
// PublishPalette sends. PaletteBlock must not be null, which callers check first.
FractalPalette TMyMDIChild::PaletteEntries() const {
    return FractalPalette(PaletteBlock->palPalEntry, FractalPaletteSize);
}

void TMyMDIChild::GetWindowClass(WNDCLASS& windowClass) {
    TWindow::GetWindowClass(windowClass);
    windowClass.hIcon = LoadIcon(windowClass.hInstance, "SNAPSHOT");
}

bool TMyMDIChild::Respond(TResponseRange range, UINT id, TMessage& msg) {
    return RespondFrom(this, ChildResponses, range, id, msg) || TWindow::Respond(range, id, msg);
}

void TMyMDIChild::WMCreate(TMessage&) {
    CrossCursor = LoadCursor(0, IDC_CROSS);
    HandCursor = LoadCursor(GetModule(), "HAND");
}

void TMyMDIChild::WMSetCursor(TMessage& msg) {
    // Borders and caption keep their default cursors. Inside, the hand marks a box that can be
    // dragged, as WMMouseMove last found it.
    if (LOWORD(msg.LParam) != HTCLIENT) {
        DefWndProc(msg);
        return;
    }
    SetCursor(PointerInBox ? HandCursor : CrossCursor);
    msg.Result = TRUE;
}

void TMyMDIChild::WMMDIActivate(TMessage& msg) {
    DefWndProc(msg);
    if (!msg.WParam) {
        KillTimer(HWindow, CycleTimerId);
        // With no child active there is nowhere to go back or forward to.
        const HMENU menu = GetMenu(Parent->HWindow);
        EnableMenuItem(menu, CM_BACK, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(menu, CM_FORWARD, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    SetHistoryMenu();
    SetAccuracyMenu();
    if (HasPalette()) {
        HDC dc = GetDC(HWindow);
        SelectPalette(dc, PaletteHandle, FALSE);
        RealizePalette(dc);
        ReleaseDC(HWindow, dc);
    }
    // Deactivation killed the timer without clearing its id, and CMCycle does nothing while the id
    // is nonzero. Cycling stays off until it is chosen again.
    CycleTimer = 0;
    // The accuracy reaches DefaultParams only through the Accuracy commands.
    DefaultParams.View() = View();
    DefaultParams.Formula() = Formula();
}

void TMyMDIChild::SetAccuracyMenu() {
    HMENU menu = GetMenu(Parent->HWindow);
    UncheckAccuracyItems(menu);
    if (CalcAllPoints) {
        CheckMenuItem(menu, CM_CALCALLPOINTS, MF_BYCOMMAND | MF_CHECKED);
        return;
    }
    // The level becomes an index below, so one outside 1 to 5 is set to 1 first. Level 3 picks
    // AccuracyItems[2], CM_ACCURACY3.
    if (Accuracy < 1 || Accuracy > 5) {
        Accuracy = 1;
        DefaultParams.Accuracy = 1;
    }
    CheckMenuItem(menu, AccuracyItems[Accuracy - 1], MF_BYCOMMAND | MF_CHECKED);
}

void TMyMDIChild::UncheckAccuracyItems(HMENU menu) {
    for (UINT item : AccuracyItems) {
        CheckMenuItem(menu, item, MF_BYCOMMAND | MF_UNCHECKED);
    }
}

// Clearing every item first leaves just one checked. The level commands pass 0 for calcAllPoints,
// which is how they undo CMCalcAllPoints.
void TMyMDIChild::SetAccuracy(int16_t accuracy, int16_t calcAllPoints, UINT checkedItem) {
    HMENU menu = GetMenu(Parent->HWindow);
    UncheckAccuracyItems(menu);
    Accuracy = accuracy;
    DefaultParams.Accuracy = accuracy;
    CalcAllPoints = calcAllPoints;
    DefaultParams.CalcAllPoints = calcAllPoints;
    CheckMenuItem(menu, checkedItem, MF_BYCOMMAND | MF_CHECKED);
}

void TMyMDIChild::CMAccuracy1(TMessage&) {
    SetAccuracy(1, 0, CM_ACCURACY1);
}
void TMyMDIChild::CMAccuracy2(TMessage&) {
    SetAccuracy(2, 0, CM_ACCURACY2);
}
void TMyMDIChild::CMAccuracy3(TMessage&) {
    SetAccuracy(3, 0, CM_ACCURACY3);
}
void TMyMDIChild::CMAccuracy4(TMessage&) {
    SetAccuracy(4, 0, CM_ACCURACY4);
}
void TMyMDIChild::CMAccuracy5(TMessage&) {
    SetAccuracy(5, 0, CM_ACCURACY5);
}

// Only the flag changes: the level stays as it was, here and in DefaultParams.
void TMyMDIChild::CMCalcAllPoints(TMessage&) {
    HMENU menu = GetMenu(Parent->HWindow);
    UncheckAccuracyItems(menu);
    CalcAllPoints = 1;
    DefaultParams.CalcAllPoints = 1;
    CheckMenuItem(menu, CM_CALCALLPOINTS, MF_BYCOMMAND | MF_CHECKED);
}

void TMyMDIChild::Paint(HDC paintDC, PAINTSTRUCT&) {
    // The image goes down first, or it would cover the outline. It is copied at its own size from
    // the top left corner, not stretched to the client area.
    if (MemoryDC) {
        BitBlt(paintDC, 0, 0, ImageWidth, ImageHeight, MemoryDC, 0, 0, SRCCOPY);
    }
    if (HasSelection && SelectionBox) {
        SelectionBox->Draw(paintDC);
    }
}
