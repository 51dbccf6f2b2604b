/*
 * Registers solid brushes with SurfaceInvertBit cleared from their colour, and answers stock
 * requests for NULL_BRUSH alone, with null otherwise.
 */
#include "platform/gdi_objects.h"

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    brush->Color = color & ~SurfaceInvertBit;
    BrushObject* handle = brush.get();
    AddObject(std::move(brush));
    return handle;
}

HGDIOBJ GetStockObject(int object) {
    return object == NULL_BRUSH ? StockHollowBrush() : nullptr;
}
