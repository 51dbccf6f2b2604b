#pragma once

// The palette indices that vortilux-render writes with --indices, read back.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The palette indices of a binary PGM, row by row; empty when it cannot be read.
inline std::vector<uint8_t> ReadPgm(const std::string& path, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0;
    int h = 0;
    int maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    in.get(); // the one white-space character before the data
    if (!in || magic != "P5" || w != width || h != height || maxValue != 255) {
        ADD_FAILURE() << path << ": not a " << width << "x" << height << " P5 map";
        return {};
    }
    std::vector<uint8_t> indices(static_cast<std::size_t>(w) * h);
    in.read(reinterpret_cast<char*>(indices.data()), static_cast<std::streamsize>(indices.size()));
    if (in.gcount() != static_cast<std::streamsize>(indices.size())) {
        ADD_FAILURE() << path << ": the map is short";
        return {};
    }
    return indices;
}
