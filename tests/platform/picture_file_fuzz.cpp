// Feeds arbitrary bytes to the picture reader: it must return a sound picture or a reason, and
// never crash, hang or read outside its input.

#include "platform/picture_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const PictureReading reading = ReadPictureBytes(data, size);
    if (reading.Read == nullptr) {
        if (reading.Error.empty()) {
            std::abort();
        }
        return 0;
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
    return 0;
}
