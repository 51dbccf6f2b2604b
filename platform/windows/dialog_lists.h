#pragma once

// Inside the platform layer: the drop-down lists of a dialog show every entry whole. A template
// sized its lists for the narrow bitmap fonts of its day; here a list grows to its widest entry,
// as far as the next control on its right (or the dialog's edge) leaves room, and nothing else
// of the layout moves.

#include <QComboBox>

void FitListToEntries(QComboBox* list);
