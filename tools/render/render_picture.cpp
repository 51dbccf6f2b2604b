/*
 * Copies view, palette and rotation between options and a picture's settings; the size goes only
 * from picture to options, out of its indices.
 */
#include "render_picture.h"

PictureSettings PictureSettingsOf(const RenderOptions& o) {
    PictureSettings s;
    s.View = o.Params;
    s.Palette = o.Palette;
    s.Rotate = o.Rotate;
    return s;
}

void TakePictureSettings(RenderOptions& o, const Picture& picture) {
    const PictureSettings& s = picture.Settings;
    o.Width = picture.Indices.Width;
    o.Height = picture.Indices.Height;
    o.Params = s.View;
    o.Palette = s.Palette;
    o.Rotate = s.Rotate;
}
