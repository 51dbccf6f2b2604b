#pragma once

// The rules of a view's settings, kept once for every reader and writer: the Options dialog,
// picture files and vortilux-render's command line. What one reader takes, all take; what one
// refuses, all refuse, in the same words; every picture a writer makes can be read back.

#include "picture_settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Pixel coordinates are 16-bit: no image of ours is wider or higher.
inline constexpr int MaxPictureSide = 32767;
// The largest picture held or written: a quarter of a gigabyte of palette indices.
inline constexpr int64_t MaxPicturePixels = int64_t{256} * 1024 * 1024;

inline constexpr int MinAccuracy = 1;
inline constexpr int MaxAccuracy = 5;

// A coordinate: finite, since an infinite or NaN edge makes every later image meaningless and
// would travel on into new windows.
bool IsUsableCoordinate(double value);
// A Y extent or magnification: finite, and its reciprocal (the other of the pair) finite and
// non-zero as well.
bool IsUsableExtent(double value);
// An iteration limit: anything but 0.
bool IsUsableIterations(int64_t value);
bool IsUsableAccuracy(int64_t value);
bool IsUsableSize(int64_t width, int64_t height);

// The shortest text that reads back to exactly the same double.
std::string ExactDecimal(double value);
// The names of a list joined by ", ": "mandel, mandel4, ...".
std::string NameList(const char* const* names, int count);

// One setting as text: the key a picture file holds it under, the option vortilux-render takes
// it by, what a refused value is said not to be, how its text is read and how it is written.
struct SettingText {
    const char* Key;    // "Extent"
    const char* Option; // "extent"
    // False, leaving settings as they were, when text is not a value the setting takes.
    bool (*Read)(std::string_view text, PictureSettings& settings, PictureSize& size);
    std::string Expected; // "a finite number ..." in "<setting> is not <Expected>"
    std::string (*Write)(const PictureSettings& settings, PictureSize size);
};

// Size, type, function, left, top, extent, iterations, accuracy, palette, rotation: the order
// of a picture file's chunks and of a command line's options.
const std::vector<SettingText>& SettingTexts();

// Why a picture of width x height is refused, in the words of the Size setting: "its Size
// 40000x1 is not a size WxH with ...".
std::string SizeRefusal(int64_t width, int64_t height);
