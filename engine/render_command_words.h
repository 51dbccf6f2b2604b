#pragma once

// A vortilux-render command line that renders a picture's settings again, as text a shell reads
// back word for word.

#include "picture_settings.h"

#include <string>

// From "vortilux-render" to "--rotate=N", every setting's option in the order of SettingTexts;
// no output.
std::string RenderCommandWords(const PictureSettings& settings, PictureSize size);
// The word as the shell reads it back: single quotes around anything but plain characters.
std::string ShellQuoted(const std::string& word);
