#pragma once

// What a picture was rendered with: its view and formula, and the colours it is shown in.

#include "fractal_params.h"
#include "palette_choice.h"

#include <cstdint>

// The view's extent is finite and never 0, its limit never 0; its Accuracy means nothing when
// CalcAllPoints is set, and a picture file then keeps none.
struct PictureSettings {
    FractalParams View;
    PaletteChoice Palette = PaletteChoice::Start;
    int64_t Rotate = 0; // cycling steps, 0 or more

    friend bool operator==(const PictureSettings&, const PictureSettings&) = default;
};

// A picture's size in pixels.
struct PictureSize {
    int Width = 640;
    int Height = 480;
};
