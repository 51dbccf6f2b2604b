#pragma once

// An indexed PNG: 8-bit palette indices, their palette, and text chunks. The pixels are
// deflated in strips of rows, side by side on several threads at zlib's fastest level, and the
// strips joined into one zlib stream as parallel gzip joins them, so that writing a large
// picture costs a small part of its rendering.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

struct IndexedPicture {
    int Width = 0;
    int Height = 0;
    const uint8_t* Pixels = nullptr;                // row by row, Width bytes a row
    std::vector<uint32_t> Palette;                  // 0xRRGGBB, at most 256 entries
    std::vector<std::pair<QString, QString>> Texts; // keyword (Latin-1), text
};

// The PNG file's bytes, deflated on this many threads (1 or more). Throws std::bad_alloc when
// memory runs out.
QByteArray IndexedPng(const IndexedPicture& picture, int threads);
