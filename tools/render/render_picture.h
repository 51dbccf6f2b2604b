#pragma once

// The settings of a rendering as a picture file holds them, and back.

#include "platform/picture_file.h"
#include "render_options.h"

PictureSettings PictureSettingsOf(const RenderOptions& options);
// The picture's settings and size into the options; the files and the run's own choices stay.
void TakePictureSettings(RenderOptions& options, const Picture& picture);
