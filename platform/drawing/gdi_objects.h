#pragma once

// Inside the platform layer: the graphics objects behind the handles (device contexts,
// bitmaps, brushes, palettes) and the registry that owns and counts them.
//
// Handles passed to the drawing calls (SetPixel, FillRect, Rectangle) are used as they are,
// so that those calls stay a few instructions; every other call checks its handles against
// the registry and fails on one it does not hold.

#include "platform/drawing/device_surface.h"
#include "platform/win_api.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class ObjectKind { None, Bitmap, Brush, Palette };

struct BitmapObject : HBITMAP__ {
    static constexpr ObjectKind Kind = ObjectKind::Bitmap;
    DeviceSurface Surface;
    HDC SelectedInto = 0; // a bitmap is selected into one memory device context at most
};

struct BrushObject : HBRUSH__ {
    static constexpr ObjectKind Kind = ObjectKind::Brush;
    COLORREF Color = 0;
    bool Hollow = false;
    int Selections = 0; // device contexts that have it selected
};

struct PaletteObject : HPALETTE__ {
    static constexpr ObjectKind Kind = ObjectKind::Palette;
    std::vector<PALETTEENTRY> Entries;
    // The colour of each entry as 0xRRGGBB, kept in step with Entries for presenting.
    std::vector<uint32_t> Colors;
    int Selections = 0;

    void UpdateColor(std::size_t index) {
        const PALETTEENTRY& entry = Entries[index];
        Colors[index] = (static_cast<uint32_t>(entry.peRed) << 16) |
                        (static_cast<uint32_t>(entry.peGreen) << 8) | entry.peBlue;
    }
};

// The objects every device context starts with; they are never deleted and not counted.
BitmapObject* StockBitmap();     // 1x1, what a new memory DC holds
BrushObject* StockWhiteBrush();  // a new DC's brush
BrushObject* StockHollowBrush(); // NULL_BRUSH
PaletteObject* StockPalette();   // a new DC's palette: no entries, realizing it changes nothing
bool IsStockObject(HGDIOBJ object);

// The registry owns every object handed to it until it is forgotten.
HDC AddDC(std::unique_ptr<HDC__> dc);
void ForgetDC(HDC dc); // deletes it
bool IsLiveDC(HDC dc);
void AddObjectOfKind(std::unique_ptr<HGDIOBJ__> object, ObjectKind kind);
template <class T> T* AddObject(std::unique_ptr<T> object) {
    T* handle = object.get();
    AddObjectOfKind(std::move(object), T::Kind);
    return handle;
}
void ForgetObject(HGDIOBJ object); // deletes it
// What the handle is: a stock object or one the registry holds; None for anything else.
ObjectKind KindOf(HGDIOBJ object);
template <class T> T* FindObject(HGDIOBJ object) {
    return KindOf(object) == T::Kind ? static_cast<T*>(object) : nullptr;
}
inline BitmapObject* FindBitmap(HGDIOBJ object) {
    return FindObject<BitmapObject>(object);
}
inline BrushObject* FindBrush(HGDIOBJ object) {
    return FindObject<BrushObject>(object);
}
inline PaletteObject* FindPalette(HGDIOBJ object) {
    return FindObject<PaletteObject>(object);
}

// What is alive, for the leak counts of the test seams: TestSeams::CountLiveObjects takes all
// five from here (stock objects are not counted).
struct GdiCounts {
    int DeviceContexts = 0;
    int Bitmaps = 0;
    int Brushes = 0;
    int Palettes = 0;
    int LocalBlocks = 0; // LocalAlloc blocks not yet freed
};
GdiCounts GdiLiveCounts();
// The pixels every live bitmap holds together.
std::size_t LiveBitmapPixels();
