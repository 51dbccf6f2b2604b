#pragma once

// Inside the platform layer: an indexed PNG read with libpng, so that reading a picture needs
// no more than the PNG library (vortilux-render starts without Qt's GUI libraries).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PngContents {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Palette;            // 0xRRGGBB
    std::vector<uint8_t> Pixels;              // palette indices, row by row, Width bytes a row
    std::map<std::string, std::string> Texts; // keyword and text, both UTF-8
};

// Reads the bytes of an indexed-colour PNG (its signature already checked) no larger than the
// largest picture. Empty on success, else the reason, as the end of a sentence.
std::string ReadIndexedPng(const uint8_t* data, std::size_t size, PngContents& png);
