#include "fractal_palette.h"

#include <cstdint>

// Every channel comes from a single-precision accumulator stepped by a double constant, the
// result rounded back to single precision after each step. That rounding shows in the bytes
// (ten steps of 1.9 from 255 leave 236.00006, not 235.99999...), so it is kept as it is.

namespace {

constexpr PALETTEENTRY White{255, 255, 255, PC_RESERVED};

struct Accumulators {
    float Red;
    float Green;
    float Blue;
};

struct Steps {
    double Red;
    double Green;
    double Blue;
};

float StepDown(float accumulator, double step) {
    return static_cast<float>(static_cast<double>(accumulator) - step);
}

float StepUp(float accumulator, double step) {
    return static_cast<float>(static_cast<double>(accumulator) + step);
}

// Truncated toward zero, then the low byte in two's complement: no clamping, so -4.6 gives 252.
uint8_t ChannelByte(float value) {
    return static_cast<uint8_t>(static_cast<int32_t>(value) & 0xFF);
}

PALETTEENTRY EntryOf(const Accumulators& a) {
    return {ChannelByte(a.Red), ChannelByte(a.Green), ChannelByte(a.Blue), PC_RESERVED};
}

// A falling run: entry k of first..last holds the colour after k - first steps.
void FallingRun(FractalPalette palette, int first, int last, Steps steps) {
    Accumulators a{255.0f, 255.0f, 255.0f};
    for (int k = first; k <= last; ++k) {
        palette[k] = EntryOf(a);
        a.Red = StepDown(a.Red, steps.Red);
        a.Green = StepDown(a.Green, steps.Green);
        a.Blue = StepDown(a.Blue, steps.Blue);
    }
}

// A channel that falls by twice its step per entry, unless its first step lands on byte 0:
// then it gives 0 and stays there for this entry.
uint8_t DoubleStepDown(float& accumulator, double step) {
    float value = StepDown(accumulator, step);
    uint8_t byte = 0;
    if (ChannelByte(value) != 0) {
        value = StepDown(value, step);
        byte = ChannelByte(value);
    }
    accumulator = value;
    return byte;
}

// Entries first..last of a RedAndBlue run. The working entry carries over from the run before.
void DoubleStepRun(FractalPalette palette, int first, int last, Steps steps,
                   PALETTEENTRY& working) {
    Accumulators a{255.0f, 255.0f, 255.0f};
    for (int k = first; k <= last; ++k) {
        palette[k] = working;
        working.peRed = DoubleStepDown(a.Red, steps.Red);
        working.peGreen = DoubleStepDown(a.Green, steps.Green);
        working.peBlue = DoubleStepDown(a.Blue, steps.Blue);
    }
}

// A rising Stripes run over every second entry from first towards last (stride +2 or -2). The
// working entry carries over from the run before.
void RisingRun(FractalPalette palette, int first, int last, int stride, Steps steps,
               PALETTEENTRY& working) {
    Accumulators a{0.0f, 0.0f, 0.0f};
    for (int i = first; stride > 0 ? i <= last : i >= last; i += stride) {
        palette[i] = working;
        a.Red = StepUp(a.Red, steps.Red);
        a.Green = StepUp(a.Green, steps.Green);
        a.Blue = StepUp(a.Blue, steps.Blue);
        working = EntryOf(a);
    }
}

void FillRedAndBlue(FractalPalette palette) {
    PALETTEENTRY working = White;
    DoubleStepRun(palette, 0, 63, {1.4, 1.6, 2.2}, working);
    DoubleStepRun(palette, 64, 128, {2.2, 1.6, 1.1}, working);
}

void FillStripes(FractalPalette palette) {
    PALETTEENTRY working{0, 0, 0, PC_RESERVED};
    RisingRun(palette, 0, 128, 2, {1.4, 1.6, 2.2}, working);
    RisingRun(palette, 127, 1, -2, {2.2, 1.6, 1.1}, working);
}

} // namespace

void FillInitialGradient(FractalPalette palette) {
    FallingRun(palette, 0, 127, {1.9, 1.9, 1.15});
    palette[128] = White;
}

void FillScheme(FractalPalette palette, PaletteScheme scheme) {
    switch (scheme) {
    case PaletteScheme::Red:
        FallingRun(palette, 0, 128, {1.0, 1.95, 1.95});
        break;
    case PaletteScheme::Blue:
        FallingRun(palette, 0, 128, {1.8, 1.9, 1.15});
        break;
    case PaletteScheme::RedAndBlue:
        FillRedAndBlue(palette);
        break;
    case PaletteScheme::Stripes:
        FillStripes(palette);
        break;
    }
    palette[128] = White;
}

void RotatePalette(FractalPalette palette) {
    const PALETTEENTRY first = palette[0];
    for (int i = 0; i + 1 < FractalPaletteSize; ++i) {
        palette[i] = palette[i + 1];
    }
    palette[FractalPaletteSize - 1] = first;
}
