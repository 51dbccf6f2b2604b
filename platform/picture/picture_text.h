#pragma once

// Inside the platform layer: a picture's settings as the text chunks of its PNG, and back.

#include "platform/picture_file.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

using PictureTextChunks = std::vector<std::pair<std::string, std::string>>;

// Key and value of every chunk, in the order they are written.
PictureTextChunks PictureTextOf(const Picture& picture);

// Why a PNG is refused that holds none of the settings: another program's image.
inline constexpr const char* NotAVortiluxPicture =
    "it is not a Vortilux picture (it holds no view settings)";

// Whether any chunk holds a setting: a PNG with none is not a picture of ours.
bool HoldsViewSettings(const std::map<std::string, std::string>& chunks);

// The settings of a picture of width x height from its chunks (keys as written); empty on
// success, else what is missing, unreadable or unsound.
std::string ReadPictureSettings(const std::map<std::string, std::string>& chunks, int width,
                                int height, PictureSettings& settings);
