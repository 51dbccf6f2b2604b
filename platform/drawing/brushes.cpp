/*
 * Makes solid brushes owned by the registry and hands out the stock hollow one.
 */
#include "platform/drawing/gdi_objects.h"

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    // With the invert bit left in, fills would show the inverse colour.
    brush->Color = color & ~SurfaceInvertBit;
    return AddObject(std::move(brush));
}

HGDIOBJ GetStockObject(int object) {
    return object == NULL_BRUSH ? StockHollowBrush() : nullptr;
}
