/*
 * Turns a picture into an indexed-colour PNG and back, with its settings carried in the PNG's text
 * chunks. Both ways of reading end in ReadFrom, which gives either a complete Picture or a reason
 * for refusing it. Both ways of writing build the encoder's input with PngOf: one encodes into
 * memory, the other passes the output to an AtomicFile. Running out of memory while decoding or
 * encoding is caught here and becomes an ordinary failure result.
 */
#include "platform/picture_file.h"

#include "engine/complex_function.h"
#include "engine/iterate.h"
#include "engine/setting_rules.h"
#include "platform/atomic_file.h"
#include "platform/picture/picture_text.h"
#include "platform/picture/png_reading.h"
#include "platform/picture/png_strips.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <new>

namespace {

// The literal also has a terminating zero, so a comparison must give the length 8 and not sizeof.
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

// A null picture marks the failure; the text completes a message about the file.
PictureReading Failure(const std::string& why) {
    return {nullptr, why};
}

// The file of the largest picture, deflated at worst a little larger than its pixels; a larger
// one is refused unread.
constexpr qint64 MaxFileBytes = qint64{2} * MaxPicturePixels;

// The pixels and colours, checked to be a rendering's: 129 colours, indices 0..128.
std::string TakePixels(PngContents& png, Picture& picture) {
    if (png.Palette.size() != FractalPaletteSize) {
        return "it has " + std::to_string(png.Palette.size()) + " colours, not 129";
    }
    // Each entry is packed as 0xRRGGBB: 0x102030 gives red 16, green 32 and blue 48. PngOf packs
    // the same way and drops the flags, so they are set anew here.
    for (int i = 0; i < FractalPaletteSize; ++i) {
        const uint32_t c = png.Palette[size_t(i)];
        picture.Colors[size_t(i)] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), PC_RESERVED};
    }
    // Every index becomes a palette position in the program.
    const auto past = std::find_if(png.Pixels.begin(), png.Pixels.end(),
                                   [](uint8_t index) { return index >= FractalPaletteSize; });
    if (past != png.Pixels.end()) {
        // Pixels run row by row without padding, so with a width of 100 the offset 250 is column
        // 50 of row 2.
        const auto at = past - png.Pixels.begin();
        return "its pixel at " + std::to_string(at % png.Width) + ", " +
               std::to_string(at / png.Width) + " has colour " + std::to_string(*past) +
               ", above 128";
    }
    picture.Indices = IndexImage(int16_t(png.Width), int16_t(png.Height));
    // The pixels are moved to avoid a second copy of a large image; png.Pixels must not be used
    // afterwards, while the width, height and texts are still needed by ReadFrom.
    picture.Indices.Pixels = std::move(png.Pixels);
    return {};
}

PictureReading ReadFrom(const uint8_t* data, std::size_t size) {
    // The size is tested first so that memcmp never reads past the end of a shorter buffer.
    if (size < 8 || std::memcmp(data, PngSignature, 8) != 0) {
        return Failure("it is not a PNG file");
    }
    try {
        PngContents png;
        if (std::string why = ReadPng(data, size, png); !why.empty()) {
            return Failure(why);
        }
        // Another program's image is named as such before whatever else it lacks.
        if (!HoldsViewSettings(png.Texts)) {
            return Failure(NotAVortiluxPicture);
        }
        if (!png.Indexed) {
            return Failure("it is not an indexed-colour PNG");
        }
        auto picture = std::make_unique<Picture>();
        if (std::string why = TakePixels(png, *picture); !why.empty()) {
            return Failure(why);
        }
        // The decoded dimensions go in as well, so that a Size text that disagrees with the image
        // is refused.
        if (std::string why =
                ReadPictureSettings(png.Texts, png.Width, png.Height, picture->Settings);
            !why.empty()) {
            return Failure(why);
        }
        // These two texts are optional: operator[] yields an empty string for an absent key, and
        // the picture is still accepted.
        picture->Software = png.Texts["Software"];
        picture->Command = png.Texts["Command"];
        return {std::move(picture), {}};
    } catch (const std::bad_alloc&) {
        return Failure("the image is too large to hold");
    }
}

// The result points into picture's pixels instead of copying them, so picture must outlive it and
// stay unchanged while it is encoded.
IndexedPng PngOf(const Picture& picture) {
    IndexedPng image;
    image.Width = picture.Indices.Width;
    image.Height = picture.Indices.Height;
    image.Pixels = picture.Indices.Pixels.data();
    for (const PALETTEENTRY& e : picture.Colors) {
        image.Palette.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
    }
    image.Texts = PictureTextOf(picture);
    return image;
}

// Lets the PNG writer put its output into an AtomicFile, which must already be open. PutAt leaves
// the position of Put alone, so bytes written earlier can be filled in between two appends.
class FileOut final : public PngOut {
public:
    explicit FileOut(AtomicFile& file) : File(file) {}
    bool Put(const uint8_t* data, size_t size) override { return File.Write(data, size); }
    bool PutAt(size_t offset, const uint8_t* data, size_t size) override {
        return File.WriteAt(offset, data, size);
    }

private:
    AtomicFile& File;
};

} // namespace

PictureReading ReadPictureFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure(file.errorString().toStdString());
    }
    // Read, not mapped: a file cut short by another program while it is read must give a
    // message, not a fault. No picture we can hold needs a file this large.
    if (file.size() > MaxFileBytes) {
        // Refused before readAll, so no memory is taken for the contents.
        return Failure("the file is too large to hold (" + std::to_string(file.size()) + " bytes)");
    }
    try {
        const QByteArray bytes = file.readAll();
        return ReadFrom(reinterpret_cast<const uint8_t*>(bytes.constData()),
                        std::size_t(bytes.size()));
    } catch (const std::bad_alloc&) {
        return Failure("the file is too large to hold");
    }
}

PictureReading ReadPictureBytes(const uint8_t* data, std::size_t size) {
    return ReadFrom(data, size);
}

// False does not tell an unusable size from a lack of memory; a caller that must name the reason
// checks the size first, as WritePictureFile does.
bool EncodePicture(const Picture& picture, std::vector<uint8_t>& png, int threads,
                   WorkerCrew* crew) {
    // A PNG has at least one pixel, and no reader takes a picture larger than the largest.
    if (!IsUsableSize(picture.Indices.Width, picture.Indices.Height)) {
        return false;
    }
    try {
        return EncodeIndexedPng(PngOf(picture), threads, png, crew);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The caller opens the file beforehand and afterwards calls Finish and ReplaceFiles; until then
// the target keeps its old contents. After FileFailed, the reason is in the file's Error.
PictureWritten WritePicture(const Picture& picture, AtomicFile& file, int threads,
                            WorkerCrew* crew) {
    if (!IsUsableSize(picture.Indices.Width, picture.Indices.Height)) {
        return PictureWritten::Unusable;
    }
    try {
        FileOut out(file);
        switch (WriteIndexedPng(PngOf(picture), threads, out, crew)) {
        case PngWritten::Whole:
            return PictureWritten::Whole;
        case PngWritten::OutOfMemory:
            return PictureWritten::OutOfMemory;
        case PngWritten::NotTaken:
            break;
        }
        return PictureWritten::FileFailed;
    } catch (const std::bad_alloc&) {
        return PictureWritten::OutOfMemory;
    }
}

// Returns an empty string on success. The whole PNG is encoded before the disk is touched, so a
// failure to encode leaves an existing file as it was.
std::string WritePictureFile(const std::string& path, const Picture& picture) {
    if (picture.Indices.Width <= 0 || picture.Indices.Height <= 0) {
        return "the image is empty";
    }
    if (!IsUsableSize(picture.Indices.Width, picture.Indices.Height)) {
        return "the image is larger than a picture can be (" + std::to_string(MaxPicturePixels) +
               " pixels)";
    }
    std::vector<uint8_t> png;
    if (!EncodePicture(picture, png)) {
        return "there is not enough memory to encode the image";
    }
    return WriteFileAtomically(path, png.data(), png.size());
}
