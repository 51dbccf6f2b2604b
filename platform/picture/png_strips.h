#pragma once

// Inside the platform layer: an indexed PNG written directly with zlib. The pixels are
// deflated in strips of rows, side by side on several threads at zlib's fastest level, and the
// strips joined into one zlib stream as parallel gzip joins them, so that writing a large
// picture costs a small part of its rendering; each strip goes to the file as soon as those before
// it have, while the others are deflated. The strips do not depend on the number of threads,
// and neither do the file's bytes.

#include <cstddef>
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

// Where a PNG's bytes go as they are made: in order, and last the four bytes of the image data's
// length, known only when every strip is deflated, at the place kept for them. Each returns
// false when the bytes cannot be taken.
class PngOut {
public:
    virtual bool Put(const uint8_t* data, size_t size) = 0;
    virtual bool PutAt(size_t offset, const uint8_t* data, size_t size) = 0;

protected:
    ~PngOut() = default;
};

enum class PngWritten { Whole, OutOfMemory, NotTaken };

// The file's bytes into out, each strip as soon as it and those before it are deflated, while
// the threads (this one and threads - 1 more, or the crew's and this one) deflate the rest.
PngWritten WriteIndexedPng(const IndexedPng& picture, int threads, PngOut& out,
                           WorkerCrew* crew = nullptr);

// The file's bytes in memory; false when memory ran out.
bool EncodeIndexedPng(const IndexedPng& picture, int threads, std::vector<uint8_t>& png,
                      WorkerCrew* crew = nullptr);
