#pragma once

// Picture files for tests, good and bad, as bytes: a small sound picture of ours, and one of
// each kind a reader must refuse with the words its message must hold. Free of Qt, so that
// the program's tests use them too.

#include "platform/picture_file.h"

#include <cstdint>
#include <string>
#include <vector>

// A sound 12x8 picture: every index 0..128 in turn, the Stripes palette cycled 5 steps.
Picture SamplePicture();

struct BadPictureFile {
    std::string Name;
    std::vector<uint8_t> Bytes;
    std::string Reason; // a part of the message that names what is wrong
};

std::vector<BadPictureFile> BadPictureFiles();

// The sample with one chunk's value replaced, or the chunk left out when value is null.
std::vector<uint8_t> SampleWithChunk(const std::string& key, const char* value);

// The sample with index 129 at (3, 2) and its palette of 129 colours: the encoder writes the
// indices it is given, and only a rendering's pictures are sure to hold none past the palette.
std::vector<uint8_t> PngWithIndex129();
