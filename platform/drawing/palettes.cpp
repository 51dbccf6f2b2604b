#include "platform/drawing/device_contexts.h"

#include <algorithm>

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (logPalette == nullptr) {
        return 0;
    }
    auto palette = std::make_unique<PaletteObject>();
    palette->Entries.assign(logPalette->palPalEntry,
                            logPalette->palPalEntry + logPalette->palNumEntries);
    palette->Colors.resize(palette->Entries.size());
    for (std::size_t i = 0; i < palette->Entries.size(); ++i) {
        palette->UpdateColor(i);
    }
    return AddObject(std::move(palette));
}

// Every window shows its own palette's colours exactly, so a background palette is shown as a
// foreground one would be.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    PaletteObject* selected = FindPalette(palette);
    if (!IsLiveDC(dc) || selected == nullptr) {
        return 0;
    }
    PaletteObject* replaced = dc->Palette;
    --replaced->Selections;
    ++selected->Selections;
    dc->Palette = selected;
    return replaced;
}

// A window DC's window is presented through the palette from now on; a memory DC keeps it for
// the pixels drawn into its bitmap. The stock palette a DC starts with changes nothing, so a
// window keeps the palette last realized there.
UINT RealizePalette(HDC dc) {
    if (!IsLiveDC(dc) || dc->Palette == StockPalette()) {
        return 0;
    }
    if (dc->Kind == DCKind::Window) {
        SetWindowPalette(dc->Window, dc->Palette);
    }
    return static_cast<UINT>(dc->Palette->Entries.size());
}

// Only entries made with PC_RESERVED change; they keep their flags. Windows presented through
// the palette show the new colours at once, and so does every pixel read through it.
void AnimatePalette(HPALETTE palette, UINT startIndex, UINT entries, const PALETTEENTRY* colors) {
    PaletteObject* animated = FindPalette(palette);
    if (animated == nullptr || animated == StockPalette() || colors == nullptr) {
        return;
    }
    const std::size_t size = animated->Entries.size();
    const std::size_t first = std::min<std::size_t>(startIndex, size);
    const std::size_t last = std::min<std::size_t>(first + entries, size);
    bool changed = false;
    for (std::size_t i = first; i < last; ++i) {
        PALETTEENTRY& entry = animated->Entries[i];
        if ((entry.peFlags & PC_RESERVED) == 0) {
            continue;
        }
        const PALETTEENTRY& color = colors[i - first];
        entry.peRed = color.peRed;
        entry.peGreen = color.peGreen;
        entry.peBlue = color.peBlue;
        animated->UpdateColor(i);
        changed = true;
    }
    if (changed) {
        PaletteChanged(animated);
    }
}
