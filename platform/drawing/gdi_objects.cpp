/*
 * Owns the device contexts and graphics objects in one registry, keyed by handles that are the
 * objects' own addresses. Adding an object raises its kind's count; DeleteObject refuses while a
 * DC still holds it, and otherwise ForgetObject lowers the count and destroys it. Stock objects
 * are function-local statics outside the registry, so KindOf compares against them before
 * searching, and they stay out of the counts.
 */
#include "platform/drawing/gdi_objects.h"

#include "platform/drawing/device_contexts.h"
#include "platform/drawing/local_memory.h"

#include <unordered_map>

namespace {

struct ObjectEntry {
    std::unique_ptr<HGDIOBJ__> Object;
    ObjectKind Kind;
};

struct Registry {
    std::unordered_map<HDC, std::unique_ptr<HDC__>> DCs;
    std::unordered_map<HGDIOBJ, ObjectEntry> Objects;
    // One slot for each of the four ObjectKind values; a fifth kind needs a larger array.
    int Counts[4] = {}; // by ObjectKind
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

int& CountOf(ObjectKind kind) {
    return TheRegistry().Counts[static_cast<int>(kind)];
}

} // namespace

BitmapObject* StockBitmap() {
    static BitmapObject bitmap;
    // Sized on the first call only; later calls keep what was drawn into the shared pixel.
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
    // Taken before the move, which leaves dc empty.
    const HDC handle = dc.get();
    TheRegistry().DCs.emplace(handle, std::move(dc));
    return handle;
}

// Releases no selections: FreeDC does that first, or the DC's bitmap, brush and palette would keep
// counting as selected and DeleteObject would refuse them.
void ForgetDC(HDC dc) {
    TheRegistry().DCs.erase(dc);
}

bool IsLiveDC(HDC dc) {
    return dc != nullptr && TheRegistry().DCs.count(dc) != 0;
}

void AddObjectOfKind(std::unique_ptr<HGDIOBJ__> object, ObjectKind kind) {
    const HGDIOBJ handle = object.get();
    TheRegistry().Objects.emplace(handle, ObjectEntry{std::move(object), kind});
    ++CountOf(kind);
}

void ForgetObject(HGDIOBJ object) {
    auto& objects = TheRegistry().Objects;
    const auto found = objects.find(object);
    if (found == objects.end()) {
        return;
    }
    // The kind is read before the erase, which destroys the entry and its object.
    --CountOf(found->second.Kind);
    objects.erase(found);
}

// Compares addresses without dereferencing the handle, so a pointer to an already destroyed object
// may be passed.
ObjectKind KindOf(HGDIOBJ object) {
    if (object == nullptr) {
        return ObjectKind::None;
    }
    if (object == StockBitmap()) {
        return ObjectKind::Bitmap;
    }
    if (object == StockWhiteBrush() || object == StockHollowBrush()) {
        return ObjectKind::Brush;
    }
    if (object == StockPalette()) {
        return ObjectKind::Palette;
    }
    const auto& objects = TheRegistry().Objects;
    const auto found = objects.find(object);
    return found == objects.end() ? ObjectKind::None : found->second.Kind;
}

GdiCounts GdiLiveCounts() {
    GdiCounts counts;
    counts.DeviceContexts = static_cast<int>(TheRegistry().DCs.size());
    counts.Bitmaps = CountOf(ObjectKind::Bitmap);
    counts.Brushes = CountOf(ObjectKind::Brush);
    counts.Palettes = CountOf(ObjectKind::Palette);
    counts.LocalBlocks = LiveLocalBlocks();
    return counts;
}

std::size_t LiveBitmapPixels() {
    std::size_t pixels = 0;
    for (const auto& [handle, entry] : TheRegistry().Objects) {
        if (entry.Kind == ObjectKind::Bitmap) {
            const DeviceSurface& surface = static_cast<const BitmapObject*>(handle)->Surface;
            // Widened before multiplying, so the product is not computed in int.
            pixels += static_cast<std::size_t>(surface.Width) * surface.Height;
        }
    }
    return pixels;
}

// An object still selected into a live DC is refused and kept, as the system does: the DC
// would otherwise draw with a deleted object. Deleting a stock object does nothing.
BOOL DeleteObject(HGDIOBJ object) {
    // KindOf gives stock objects their real kind, so they have to leave before the selection
    // checks below.
    if (IsStockObject(object)) {
        return TRUE;
    }
    switch (KindOf(object)) {
    case ObjectKind::None:
        return FALSE;
    case ObjectKind::Bitmap:
        if (static_cast<BitmapObject*>(object)->SelectedInto != 0) {
            return FALSE;
        }
        break;
    case ObjectKind::Brush:
        if (static_cast<BrushObject*>(object)->Selections > 0) {
            return FALSE;
        }
        break;
    case ObjectKind::Palette: {
        auto* palette = static_cast<PaletteObject*>(object);
        if (palette->Selections > 0) {
            return FALSE;
        }
        // Runs while the palette still exists, so that windows presented through it let go of it
        // before ForgetObject destroys it.
        PaletteDeleted(palette);
        break;
    }
    }
    ForgetObject(object);
    return TRUE;
}
