/*
 * Draws a rectangle outline by inverting pixels, so moving it takes one draw at the old corners
 * and one at the new.
 */
#include "ui/selection_box.h"

TSelectionBox::TSelectionBox(int16_t left, int16_t top, int16_t right, int16_t bottom)
    : Brush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), Left(left), Top(top), Right(right),
      Bottom(bottom) {}

void TSelectionBox::Reposition(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // This must run before the corners change, and it assumes the outline is currently visible;
    // otherwise it would leave one behind.
    Draw(dc);
    Left = left;
    Top = top;
    Right = right;
    Bottom = bottom;
    Draw(dc);
}

void TSelectionBox::Draw(HDC dc) {
    HGDIOBJ oldBrush = SelectObject(dc, Brush);
    int oldMode = SetROP2(dc, R2_NOT);
    Rectangle(dc, Left, Top, Right, Bottom);
    SetROP2(dc, oldMode);
    SelectObject(dc, oldBrush);
}
