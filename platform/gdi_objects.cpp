/*
 * Keeps one process-wide registry that owns device contexts and graphics objects, each keyed by
 * its own address, which doubles as the handle. Adding takes ownership and raises a count by kind;
 * forgetting lowers the count and frees the object. Stock objects are function statics outside the
 * registry, so they are neither counted nor freed by it. Lookups test membership before they look
 * into an object, and DeleteObject adds the rule that a selected object stays.
 */
#include "platform/gdi_objects.h"

#include "platform/window_record.h"

#include <unordered_map>

namespace {

struct Registry {
    std::unordered_map<HDC, std::unique_ptr<HDC__>> DCs;
    std::unordered_map<HGDIOBJ, std::unique_ptr<HGDIOBJ__>> Objects;
    int Bitmaps = 0;
    int Brushes = 0;
    int Palettes = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The count an object of this kind adds to.
int* CountOf(Registry& registry, HGDIOBJ object) {
    // The kind is read from the object itself, so it must still be alive here; an object of no
    // counted kind yields null and changes no count.
    if (dynamic_cast<BitmapObject*>(object)) {
        return &registry.Bitmaps;
    }
    if (dynamic_cast<BrushObject*>(object)) {
        return &registry.Brushes;
    }
    if (dynamic_cast<PaletteObject*>(object)) {
        return &registry.Palettes;
    }
    return nullptr;
}

template <class T> T* Find(HGDIOBJ object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Stock objects are not in the map, so they are recognised by address first. Any other pointer
    // must be found in the map before dynamic_cast reads it, because a stale handle may point at
    // freed memory.
    if (IsStockObject(object)) {
        return dynamic_cast<T*>(object);
    }
    const auto& objects = TheRegistry().Objects;
    return objects.count(object) ? dynamic_cast<T*>(object) : nullptr;
}

} // namespace

BitmapObject* StockBitmap() {
    static BitmapObject bitmap;
    // Sized on the first call; later calls find pixels and leave the content as it is.
    if (bitmap.Surface.Pixels.empty()) {
        bitmap.Surface.Resize(1, 1, RGB(0, 0, 0));
    }
    return &bitmap;
}

BrushObject* StockWhiteBrush() {
    static BrushObject brush;
    brush.Color = RGB(255, 255, 255);
    return &brush;
}

BrushObject* StockHollowBrush() {
    static BrushObject brush;
    brush.Hollow = true;
    return &brush;
}

PaletteObject* StockPalette() {
    static PaletteObject palette;
    return &palette;
}

bool IsStockObject(HGDIOBJ object) {
    return object != nullptr && (object == StockBitmap() || object == StockWhiteBrush() ||
                                 object == StockHollowBrush() || object == StockPalette());
}

HDC AddDC(std::unique_ptr<HDC__> dc) {
    const HDC handle = dc.get();
    TheRegistry().DCs.emplace(handle, std::move(dc));
    return handle;
}

void ForgetDC(HDC dc) {
    TheRegistry().DCs.erase(dc);
}

bool IsLiveDC(HDC dc) {
    return dc != nullptr && TheRegistry().DCs.count(dc) != 0;
}

HGDIOBJ AddObject(std::unique_ptr<HGDIOBJ__> object) {
    Registry& registry = TheRegistry();
    // Taken before the move, after which the unique_ptr parameter no longer holds the address.
    const HGDIOBJ handle = object.get();
    registry.Objects.emplace(handle, std::move(object));
    if (int* count = CountOf(registry, handle)) {
        ++*count;
    }
    return handle;
}

void ForgetObject(HGDIOBJ object) {
    Registry& registry = TheRegistry();
    const auto found = registry.Objects.find(object);
    if (found == registry.Objects.end()) {
        return;
    }
    // Counted down before the erase, since CountOf inspects the object that the erase frees.
    if (int* count = CountOf(registry, object)) {
        --*count;
    }
    registry.Objects.erase(found);
}

BitmapObject* FindBitmap(HGDIOBJ object) {
    return Find<BitmapObject>(object);
}

BrushObject* FindBrush(HGDIOBJ object) {
    return Find<BrushObject>(object);
}

PaletteObject* FindPalette(HGDIOBJ object) {
    return Find<PaletteObject>(object);
}

GdiCounts GdiLiveCounts() {
    const Registry& registry = TheRegistry();
    GdiCounts counts;
    counts.DeviceContexts = static_cast<int>(registry.DCs.size());
    counts.Bitmaps = registry.Bitmaps;
    counts.Brushes = registry.Brushes;
    counts.Palettes = registry.Palettes;
    counts.LocalBlocks = LiveLocalBlocks();
    return counts;
}

// An object still selected into a live DC is refused and kept, as the system does: the DC
// would otherwise draw with a deleted object. Deleting a stock object does nothing.
BOOL DeleteObject(HGDIOBJ object) {
    if (IsStockObject(object)) {
        return TRUE;
    }
    // This membership test has to precede the casts below, which read the object; a second delete
    // of the same handle normally ends here with FALSE.
    if (object == nullptr || TheRegistry().Objects.count(object) == 0) {
        return FALSE;
    }
    if (const BitmapObject* bitmap = dynamic_cast<BitmapObject*>(object)) {
        if (bitmap->SelectedInto != 0) {
            return FALSE;
        }
    } else if (const BrushObject* brush = dynamic_cast<BrushObject*>(object)) {
        if (brush->Selections > 0) {
            return FALSE;
        }
    } else if (PaletteObject* palette = dynamic_cast<PaletteObject*>(object)) {
        if (palette->Selections > 0) {
            return FALSE;
        }
        // A window presented through it falls back to no palette rather than to a freed one.
        ForEachWindow([palette](WindowRecord& record) {
            if (WindowPalette(record.Handle) == palette) {
                SetWindowPalette(record.Handle, 0);
            }
        });
    }
    ForgetObject(object);
    return TRUE;
}
