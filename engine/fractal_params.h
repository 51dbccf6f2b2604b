#pragma once

#include <cstdint>

// The settings of one view. Plane units for the coordinates and the extent.
struct FractalParams {
    int32_t MaxIterations = 100;
    double LeftX = -2.1;  // real part at pixel column 0
    double TopY = 1.25;   // imaginary part at pixel row 0
    double YExtent = 2.5; // plane height the client area's height covers; never 0
    double Magnification = 0.4;
    int16_t Accuracy = 1;
    int16_t CalcAllPoints = 0;
    int16_t FunctionIndex = 0;
    int16_t FractalType = 0;
};

// The last-used settings from which every new view starts. It has no Magnification.
struct DefaultSettings {
    int32_t MaxIterations = 100;
    double LeftX = -2.1;
    double TopY = 1.25;
    double YExtent = 2.5;
    int16_t Accuracy = 1;
    int16_t CalcAllPoints = 0;
    int16_t FunctionIndex = 0;
    int16_t FractalType = 0;
};

// The one process-wide instance. Only the program reads or writes it; engine functions take
// what they need as arguments.
extern DefaultSettings DefaultParams;

// The view and scale that a child's image was rendered for. PixelsPerUnit 0: nothing rendered.
struct ImageView {
    double LeftX = 0;
    double TopY = 0;
    double YExtent = 0;
    double PixelsPerUnit = 0; // pixels per plane unit, the same on both axes
};

// Client height (pixels) / YExtent: 0 for no height, negative for a negative extent.
double PixelsPerUnitFor(int16_t clientHeight, double yExtent);

struct PlanePoint {
    double X;
    double Y;
};

// x = LeftX + px / PixelsPerUnit, y = TopY - py / PixelsPerUnit, the division first.
inline PlanePoint PixelToPoint(double leftX, double topY, double pixelsPerUnit, int16_t px,
                               int16_t py) {
    return {leftX + static_cast<double>(px) / pixelsPerUnit,
            topY - static_cast<double>(py) / pixelsPerUnit};
}

// The palette index of an iteration count: 128 at or past the limit, else the count halved
// below 256 and taken modulo 128.
inline uint16_t ColorIndex(int32_t count, int32_t maxIterations) {
    if (count >= maxIterations) {
        return 128;
    }
    int32_t v = count;
    while (v > 255) {
        v >>= 1;
    }
    return static_cast<uint16_t>(v & 127);
}

struct ViewFromRectResult {
    double LeftX;
    double TopY;
    double YExtent;
    double Magnification;
};

// The view a client rectangle (two opposite corners, either order) selects on imageView.
// An unscaled imageView first gets clientHeight / currentYExtent as its PixelsPerUnit.
ViewFromRectResult ViewFromRect(ImageView& imageView, int16_t clientHeight, double currentYExtent,
                                int16_t x1, int16_t y1, int16_t x2, int16_t y2);
