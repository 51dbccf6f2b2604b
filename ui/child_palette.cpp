#include "ui/my_mdi_child.h"

namespace {

constexpr UINT CycleTimerId = 2;
constexpr UINT CycleMilliseconds = 50;

} // namespace

void TMyMDIChild::ShowScheme(PaletteScheme scheme) {
    if (!HasPalette()) {
        return;
    }
    FillScheme(PaletteEntries(), scheme);
    ShownPalette = ChoiceOf(scheme);
    PaletteRotation = 0;
    PublishPalette();
}

void TMyMDIChild::CMRed(TMessage&) {
    ShowScheme(PaletteScheme::Red);
}
void TMyMDIChild::CMBlue(TMessage&) {
    ShowScheme(PaletteScheme::Blue);
}
void TMyMDIChild::CMRedBlue(TMessage&) {
    ShowScheme(PaletteScheme::RedAndBlue);
}
void TMyMDIChild::CMStripes(TMessage&) {
    ShowScheme(PaletteScheme::Stripes);
}

// A running timer is not restarted. With no palette there is nothing to rotate.
void TMyMDIChild::CMCycle(TMessage&) {
    if (CycleTimer != 0 || !HasPalette()) {
        return;
    }
    CycleTimer = static_cast<uint16_t>(SetTimer(HWindow, CycleTimerId, CycleMilliseconds, nullptr));
}

void TMyMDIChild::CMStopCycle(TMessage&) {
    KillTimer(HWindow, CycleTimerId);
    CycleTimer = 0;
}

// The child has no other timer, so every tick is a cycling step.
void TMyMDIChild::WMTimer(TMessage&) {
    if (!HWindow || !HasPalette()) {
        return;
    }
    RotatePalette(PaletteEntries());
    PaletteRotation = static_cast<int16_t>((PaletteRotation + 1) % FractalPaletteSize);
    PublishPalette();
}

// Every pixel drawn with the palette's indices, on screen and in the stored image, shows the
// new entries at once: nothing is drawn again.
void TMyMDIChild::PublishPalette() {
    HDC dc = GetDC(HWindow);
    AnimatePalette(PaletteHandle, 0, PaletteBlock->palNumEntries, PaletteBlock->palPalEntry);
    RealizePalette(dc);
    ReleaseDC(HWindow, dc);
}
