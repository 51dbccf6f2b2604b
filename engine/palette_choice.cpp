/*
 * Maps palette schemes to choices and writes a choice's colours into a palette, filling first and
 * then cycling it in place.
 */
#include "palette_choice.h"

PaletteChoice ChoiceOf(PaletteScheme scheme) {
    switch (scheme) {
    case PaletteScheme::Red:
        return PaletteChoice::Red;
    case PaletteScheme::Blue:
        return PaletteChoice::Blue;
    case PaletteScheme::RedAndBlue:
        return PaletteChoice::RedAndBlue;
    case PaletteScheme::Stripes:
        return PaletteChoice::Stripes;
    }
    // Reached only when scheme holds none of the four enumerators, since each of those returns
    // above.
    return PaletteChoice::Start;
}

void FillPalette(FractalPalette palette, PaletteChoice choice, int64_t rotation) {
    switch (choice) {
    case PaletteChoice::Start:
        FillInitialGradient(palette);
        break;
    case PaletteChoice::Red:
        FillScheme(palette, PaletteScheme::Red);
        break;
    case PaletteChoice::Blue:
        FillScheme(palette, PaletteScheme::Blue);
        break;
    case PaletteChoice::RedAndBlue:
        FillScheme(palette, PaletteScheme::RedAndBlue);
        break;
    case PaletteChoice::Stripes:
        FillScheme(palette, PaletteScheme::Stripes);
        break;
    }
    // The steps move the entries just written, so the fill must come first. With 129 entries, a
    // rotation of 131 takes 2 steps and one of 129 takes none.
    for (int64_t i = 0; i < rotation % FractalPaletteSize; ++i) {
        RotatePalette(palette);
    }
}
