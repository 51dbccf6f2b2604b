// Feeds arbitrary bytes to the picture reader: it must return a sound picture or a reason, and
// never crash, hang or read outside its input.

#include "platform/picture_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace {

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The bytes with the checksum of every chunk that fits them made right.
std::vector<uint8_t> WithChecksumsMended(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::size_t at = 8;
    while (size >= at + 12 && BigEndian(&bytes[at]) <= size - at - 12) {
        const std::size_t length = BigEndian(&bytes[at]);
        const auto crc = uint32_t(crc32_z(0, &bytes[at + 4], 4 + length));
        for (int i = 0; i < 4; ++i) {
            bytes[at + 8 + length + std::size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        }
        at += 12 + length;
    }
    return bytes;
}

void Read(const uint8_t* data, std::size_t size) {
    const PictureReading reading = ReadPictureBytes(data, size);
    if (reading.Read == nullptr) {
        if (reading.Error.empty()) {
            std::abort();
        }
        return;
    }
    // What it accepts is what the checks promise.
    const Picture& picture = *reading.Read;
    for (const uint8_t index : picture.Indices.Pixels) {
        if (index > 128) {
            std::abort();
        }
    }
    if (picture.Settings.View.YExtent == 0 || picture.Settings.View.MaxIterations == 0 ||
        picture.Indices.Pixels.size() !=
            std::size_t(picture.Indices.Width) * std::size_t(picture.Indices.Height)) {
        std::abort();
    }
}

} // namespace

// The reader refuses a chunk whose checksum is wrong before libpng sees it, and a mutation seldom
// keeps one right: the input is read as it is, and again with its checksums mended, so that what
// lies past the checksums is fuzzed too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Read(data, size);
    const std::vector<uint8_t> mended = WithChecksumsMended(data, size);
    Read(mended.data(), mended.size());
    return 0;
}
