#pragma once

// Inside the platform layer: the graphics objects behind the handles (device contexts,
// bitmaps, brushes, palettes), the registry that owns and counts them, and what the window
// side needs of them.
//
// Handles passed to the drawing calls (SetPixel, FillRect, Rectangle) are used as they are,
// so that those calls stay a few instructions; every other call checks its handles against
// the registry and fails on one it does not hold.

#include "platform/device_surface.h"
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

enum class DCKind { Window, Memory };

struct HDC__ {
    DCKind Kind = DCKind::Memory;
    HWND Window = 0;                // a window DC's window
    BitmapObject* Bitmap = nullptr; // a memory DC's bitmap (the stock 1x1 one at first)
    BrushObject* Brush = nullptr;
    PaletteObject* Palette = nullptr;
    int Mode = R2_COPYPEN;
    // A window DC draws only inside this rectangle (the paint DC: the area being repainted).
    bool Clipped = false;
    RECT Clip{0, 0, 0, 0};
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

// Where a DC's drawing goes: the pixels and the area they may change.
struct DrawTarget {
    DeviceSurface* Surface = nullptr; // null: the DC draws nowhere (its window is gone)
    RECT Bounds{0, 0, 0, 0};
};

inline RECT ClipRect(const RECT& a, const RECT& b) {
    RECT clipped{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                 a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (clipped.right < clipped.left) {
        clipped.right = clipped.left;
    }
    if (clipped.bottom < clipped.top) {
        clipped.bottom = clipped.top;
    }
    return clipped;
}

inline DrawTarget TargetOf(HDC dc) {
    DrawTarget target;
    target.Surface = dc->Kind == DCKind::Memory ? &dc->Bitmap->Surface : WindowSurface(dc->Window);
    if (target.Surface != nullptr) {
        target.Bounds = {0, 0, target.Surface->Width, target.Surface->Height};
        if (dc->Clipped) {
            target.Bounds = ClipRect(target.Bounds, dc->Clip);
        }
    }
    return target;
}

// A window DC's drawing is shown once per drawing call, for the area it touched.
inline void Touched(HDC dc, const RECT& area) {
    if (dc->Kind == DCKind::Window && area.right > area.left && area.bottom > area.top) {
        SurfaceChanged(dc->Window, area);
    }
}

// Limits the drawing of a window DC to an area of its surface (the paint DC).
void SetWindowDCClip(HDC dc, const RECT& clip);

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
int LiveLocalBlocks();
