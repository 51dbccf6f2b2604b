#include "render_picture.h"

PictureSettings PictureSettingsOf(const RenderOptions& o) {
    PictureSettings s;
    s.LeftX = o.LeftX;
    s.TopY = o.TopY;
    s.YExtent = o.YExtent;
    s.MaxIterations = o.MaxIterations;
    s.FractalType = o.FractalType;
    s.FunctionIndex = o.FunctionIndex;
    s.Accuracy = o.Accuracy;
    s.CalcAllPoints = o.CalcAllPoints;
    s.Palette = o.Palette;
    s.Rotate = o.Rotate;
    return s;
}

void TakePictureSettings(RenderOptions& o, const Picture& picture) {
    const PictureSettings& s = picture.Settings;
    o.Width = picture.Indices.Width;
    o.Height = picture.Indices.Height;
    o.LeftX = s.LeftX;
    o.TopY = s.TopY;
    o.YExtent = s.YExtent;
    o.MaxIterations = s.MaxIterations;
    o.FractalType = s.FractalType;
    o.FunctionIndex = s.FunctionIndex;
    o.Accuracy = s.Accuracy;
    o.CalcAllPoints = s.CalcAllPoints;
    o.Palette = s.Palette;
    o.Rotate = s.Rotate;
}
