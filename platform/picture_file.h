#pragma once

// Picture files: an indexed PNG whose pixels are a rendering's palette indices (0 to 128),
// whose palette is the 129 colours they were shown in, and whose text chunks hold the settings
// they were rendered with, so that opening one brings the view back. Written by the viewer and
// by vortilux-render, read by both. Read with libpng and written with zlib in platform/picture/.

#include "engine/fractal_palette.h"
#include "engine/index_image.h"
#include "engine/picture_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AtomicFile;
class WorkerCrew;

struct Picture {
    PictureSettings Settings;
    std::array<PALETTEENTRY, FractalPaletteSize> Colors{}; // as shown; peFlags not kept
    IndexImage Indices{0, 0};
    std::string Software; // what wrote it
    std::string Command;  // a vortilux-render command line that renders it again
};

// A picture read from a file, or why there is none (one sentence, no file name).
struct PictureReading {
    std::unique_ptr<Picture> Read;
    std::string Error;
};

PictureReading ReadPictureFile(const std::string& path);
PictureReading ReadPictureBytes(const uint8_t* data, std::size_t size);

// The PNG bytes of a picture, deflated on this many threads, or on the crew's threads;
// false for an image that no reader takes (empty, or larger than the largest picture) or when
// there is not enough memory.
bool EncodePicture(const Picture& picture, std::vector<uint8_t>& png, int threads = 1,
                   WorkerCrew* crew = nullptr);
enum class PictureWritten { Whole, Unusable, OutOfMemory, FileFailed };
// The PNG of a picture into a file made by Open (see atomic_file.h), each strip of rows as soon
// as it is deflated, on this many threads or on the crew's, so that the file's writing goes on
// while its strips are deflated; the same bytes as EncodePicture's. Unusable: an image no reader
// takes; FileFailed: the file's Error() says why.
PictureWritten WritePicture(const Picture& picture, AtomicFile& file, int threads = 1,
                            WorkerCrew* crew = nullptr);
// Written whole or not at all (see atomic_file.h): a failed write leaves no file and an old file
// as it was. Empty on success, else the reason.
std::string WritePictureFile(const std::string& path, const Picture& picture);
