// "Back" and "Forward": the views a child has shown, shown again at once from the image kept
// with them when it still fits the client area, or rendered again as Calculate renders.

#include "resources/resource.h"
#include "ui/my_mdi_child.h"

void TMyMDIChild::CMBack(TMessage&) {
    StepHistory(-1);
}

void TMyMDIChild::CMForward(TMessage&) {
    StepHistory(1);
}

void TMyMDIChild::StepHistory(int step) {
    if (!History.CanStep(step)) {
        return;
    }
    // A selection drawn over the image on screen would mean nothing over another.
    if (HasSelection) {
        const HDC dc = GetDC(HWindow);
        RemoveSelection(dc);
        ReleaseDC(HWindow, dc);
    }
    const HistoryView& view = History.Step(step, TakeStoredImage());
    AdoptHistoryView(view);
    RECT client;
    GetClientRect(HWindow, &client);
    if (const HBITMAP kept = History.TakeImage(static_cast<int16_t>(client.right - client.left),
                                               static_cast<int16_t>(client.bottom - client.top))) {
        ShowKeptImage(kept, view);
        SetHistoryMenu();
        return;
    }
    // The child holds that view's settings now, so the history takes the rendering for the
    // view it has gone to.
    TMessage calculate{HWindow, WM_COMMAND, CM_CALCULATE, 0, 0};
    CMCalculate(calculate);
}

// The view's settings become the child's and the last-used ones, all of them: its accuracy
// is the child's again as well, and the menu marks it.
void TMyMDIChild::AdoptHistoryView(const HistoryView& view) {
    static_cast<FractalParams&>(*this) = view.View;
    Magnification = 1 / YExtent;
    DefaultParams = *this;
    SetAccuracyMenu();
}

void TMyMDIChild::ShowKeptImage(HBITMAP image, const HistoryView& view) {
    ImageBitmap = image;
    ImageWidth = view.Width;
    ImageHeight = view.Height;
    ImageView = view.View;
    PixelsPerUnit = view.View.PixelsPerUnit;
    // Only the images of renderings that ran to their end are kept.
    ImageComplete = true;
    MemoryDC = CreateCompatibleDC(0);
    SelectObject(MemoryDC, ImageBitmap);
    SelectChildPalette(MemoryDC);
    SetWindowText(HWindow, view.Title.c_str());
    InvalidateRect(HWindow, nullptr, FALSE);
}

void TMyMDIChild::SetHistoryMenu() {
    const HMENU menu = GetMenu(Parent->HWindow);
    EnableMenuItem(menu, CM_BACK, MF_BYCOMMAND | (History.CanStep(-1) ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, CM_FORWARD, MF_BYCOMMAND | (History.CanStep(1) ? MF_ENABLED : MF_GRAYED));
}
