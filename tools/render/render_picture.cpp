#include "render_picture.h"

PictureSettings PictureSettingsOf(const RenderOptions& o) {
    PictureSettings s;
    s.LeftX = o.Params.LeftX;
    s.TopY = o.Params.TopY;
    s.YExtent = o.Params.YExtent;
    s.MaxIterations = o.Params.MaxIterations;
    s.FractalType = o.Params.FractalType;
    s.FunctionIndex = o.Params.FunctionIndex;
    s.Accuracy = o.Params.Accuracy;
    s.CalcAllPoints = o.Params.CalcAllPoints;
    s.Palette = o.Palette;
    s.Rotate = o.Rotate;
    return s;
}

void TakePictureSettings(RenderOptions& o, const Picture& picture) {
    const PictureSettings& s = picture.Settings;
    o.Width = picture.Indices.Width;
    o.Height = picture.Indices.Height;
    o.Params.LeftX = s.LeftX;
    o.Params.TopY = s.TopY;
    o.Params.YExtent = s.YExtent;
    o.Params.MaxIterations = s.MaxIterations;
    o.Params.FractalType = s.FractalType;
    o.Params.FunctionIndex = s.FunctionIndex;
    o.Params.Accuracy = s.Accuracy;
    o.Params.CalcAllPoints = s.CalcAllPoints;
    o.Palette = s.Palette;
    o.Rotate = s.Rotate;
}
