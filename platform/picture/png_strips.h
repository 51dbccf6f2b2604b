#pragma once

// Inside the platform layer: an indexed PNG written directly with zlib. The pixels are
// deflated in strips of rows, side by side on several threads at zlib's fastest level, and the
// strips joined into one zlib stream as parallel gzip joins them, so that writing a large
// picture costs a small part of its rendering. The strips do not depend on the number of
// threads, and neither do the file's bytes.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class WorkerCrew;

struct IndexedPng {
    int Width = 0;
    int Height = 0;
    const uint8_t* Pixels = nullptr;                        // row by row, Width bytes a row
    std::vector<uint32_t> Palette;                          // 0xRRGGBB, at most 256 entries
    std::vector<std::pair<std::string, std::string>> Texts; // Latin-1 keyword, UTF-8 text
};

// The file's bytes, deflated on this many threads (1 or more), or on the crew's threads;
// false when memory ran out.
bool EncodeIndexedPng(const IndexedPng& picture, int threads, std::vector<uint8_t>& png,
                      WorkerCrew* crew = nullptr);
