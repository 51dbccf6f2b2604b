#pragma once

// Inside the platform layer: an indexed PNG read with libpng, so that reading a picture needs
// no more than the PNG library (vortilux-render starts without Qt's GUI libraries).

#include "engine/index_image.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PngContents {
    int Width = 0;
    int Height = 0;
    bool Indexed = true;                      // false: no palette, pixels or later texts read
    std::vector<uint32_t> Palette;            // 0xRRGGBB
    IndexPixels Pixels;                       // palette indices, row by row, Width bytes a row
    std::map<std::string, std::string> Texts; // keyword and text, both UTF-8
};

// Reads the bytes of a PNG (its signature already checked) no larger than the largest picture:
// an indexed-colour one whole, one of another colour type only as far as its header and the
// texts before its image. Empty on success, else the reason, as the end of a sentence: the file
// is cut short or damaged (a chunk's checksum wrong, a text chunk unreadable), or too large.
std::string ReadPng(const uint8_t* data, std::size_t size, PngContents& png);
