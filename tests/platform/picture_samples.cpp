/*
 * Builds one small sound picture and a set of spoiled files, each paired with words the reader's
 * refusal must hold. The bytes come by two routes: a QImage whose texts, colours or pixels are
 * changed before it is saved, or the encoder's own output patched in place. Patching relies on the
 * PNG layout: 8 signature bytes, then chunks of a 4-byte length, a 4-byte type, the data and a
 * 4-byte checksum. After a patch the checksum is made right again wherever the reader is meant to
 * get past it and object to something else.
 */
#include "tests/platform/picture_samples.h"

#include "platform/picture/picture_text.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

std::vector<uint8_t> Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// The sample as a QImage whose text chunks, colours or pixels a case then spoils.
QImage SampleImage(const std::function<void(PictureTextChunks&)>& editText = {}) {
    const Picture picture = SamplePicture();
    QImage image(picture.Indices.Width, picture.Indices.Height, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (const PALETTEENTRY& e : picture.Colors) {
        colors << qRgb(e.peRed, e.peGreen, e.peBlue);
    }
    // The table is set before the pixels because on an indexed image setPixel takes a position in
    // the table, not a colour, and that position must exist.
    image.setColorTable(colors);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, picture.Indices.At(x, y));
        }
    }
    PictureTextChunks text = PictureTextOf(picture);
    // Calling an empty std::function throws, so the default argument has to be skipped.
    if (editText) {
        editText(text);
    }
    for (const auto& [key, value] : text) {
        image.setText(QString::fromStdString(key), QString::fromStdString(value));
    }
    return image;
}

// The bytes 0, 0, 1, 44 give 300. Each is widened before its shift, since a byte of 128 or more
// moved up 24 places would not fit an int.
uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The byte at which the first chunk of the type starts (at its length), whose data starts with
// the prefix.
std::size_t ChunkAt(const std::vector<uint8_t>& png, const char* type, const std::string& prefix) {
    // The first chunk follows the 8 signature bytes, and 12 is the size of a chunk with no data.
    // The header chunk, with 13 bytes of data, thus runs from 8 to 33, where the next one starts.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = BigEndian(&png[at]);
        if (std::memcmp(&png[at + 4], type, 4) == 0 && length >= prefix.size() &&
            std::memcmp(&png[at + 8], prefix.data(), prefix.size()) == 0) {
            return at;
        }
        at += 12 + length;
    }
    ADD_FAILURE() << "no " << type << " chunk " << prefix;
    // The running test is already marked as failed; 8 is where a PNG's first chunk starts, so the
    // caller still has an offset to work with.
    return 8;
}

// The chunk's checksum made right for its type and data again.
void MendCrc(std::vector<uint8_t>& png, std::size_t at) {
    const uint32_t length = BigEndian(&png[at]);
    // The checksum covers the type and the data but not the length, hence 4 + length bytes from
    // the type on. The length must be right beforehand, as it also tells where the checksum lies.
    PutBigEndian(&png[at + 8 + length], uint32_t(crc32_z(0, &png[at + 4], 4 + length)));
}

// The sample as our own encoder writes it: one IDAT, texts before it.
std::vector<uint8_t> EncodedSample() {
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePicture(SamplePicture(), png));
    return png;
}

// A sound chunk of the type and data, put before the sample's image data.
std::vector<uint8_t> EncodedSampleWithChunk(const char* type, const std::string& data) {
    // The 12 extra bytes are the length, the type and the checksum, which stays zero until MendCrc
    // fills it in.
    std::vector<uint8_t> chunk(12 + data.size());
    PutBigEndian(chunk.data(), uint32_t(data.size()));
    std::memcpy(&chunk[4], type, 4);
    std::memcpy(&chunk[8], data.data(), data.size());
    std::vector<uint8_t> png = EncodedSample();
    const auto at = static_cast<std::ptrdiff_t>(ChunkAt(png, "IDAT", ""));
    png.insert(png.begin() + at, chunk.begin(), chunk.end());
    // The new chunk now starts where IDAT did, so the same offset serves to mend it.
    MendCrc(png, std::size_t(at));
    return png;
}

// Images whose header claims more than the largest picture.
std::vector<BadPictureFile> LargerThanAnyPicture() {
    QImage wide(40000, 1, QImage::Format_Indexed8);
    // With the sample's 129 colours, the table gives the reader nothing to object to.
    wide.setColorTable(SampleImage().colorTable());
    wide.fill(0);
    // A few hundred bytes whose header claims 400 million pixels: refused before any is held.
    std::vector<uint8_t> claims400M = EncodedSample();
    // The header's data starts at 16, after the signature, length and type: 4 bytes of width, then
    // 4 of height.
    PutBigEndian(&claims400M[16], 20000);
    PutBigEndian(&claims400M[20], 20000);
    // Without this the file would be refused for its checksum, not for its size.
    MendCrc(claims400M, 8);
    return {{"TooWide", Png(wide), "Size 40000x1 is not a size WxH"},
            {"HeaderOf20000x20000", claims400M, "Size 20000x20000 is not a size WxH"}};
}

// Made by another program: a picture of no view at all.
std::vector<BadPictureFile> OtherProgramsImages() {
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    QImage twoColours(50, 50, QImage::Format_Indexed8);
    // Two colours are also the wrong number, but the expected message is the one about the missing
    // view settings, so those must be looked for first.
    twoColours.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 0)});
    twoColours.fill(0);
    const char* notOurs = "it is not a Vortilux picture (it holds no view settings)";
    return {{"RedByAnotherProgram", Png(red), notOurs},
            {"TwoColoursByAnotherProgram", Png(twoColours), notOurs}};
}

// Damaged in the file's own structure: cut short, a checksum wrong, a text chunk unreadable.
std::vector<BadPictureFile> DamagedFiles() {
    std::vector<BadPictureFile> files;
    std::vector<uint8_t> cut = EncodedSample();
    const std::size_t image = ChunkAt(cut, "IDAT", "");
    cut.resize(image + 8 + BigEndian(&cut[image])); // no checksum, no IEND
    files.push_back({"CutAfterTheImageData", cut, "the file ends early"});

    std::vector<uint8_t> left = EncodedSample();
    // A tEXt chunk holds its keyword, a zero byte and the text; with the zero in the prefix, only
    // the whole keyword matches.
    const std::size_t at = ChunkAt(left, "tEXt", std::string("Left") + '\0');
    // This is the checksum's first byte. Flipping one bit there leaves the text itself as it was.
    left[at + 8 + BigEndian(&left[at])] ^= 0x20;
    files.push_back({"TextChecksumWrong", left,
                     "it is damaged (a chunk's checksum is wrong): its tEXt chunk \"Left\" at "
                     "byte " +
                         std::to_string(at)});
    // The length 13 is given because the data holds zero bytes, at the first of which the string
    // would otherwise end. The 2 stands where iTXt keeps its compression flag, which may be only 0
    // or 1.
    files.push_back({"TextUnreadable",
                     EncodedSampleWithChunk("iTXt", std::string("Command\0\2\0\0\0x", 13)),
                     "it is damaged (a text chunk cannot be read): iTXt: "});
    return files;
}

} // namespace

// The sample with one chunk's value replaced, or the chunk left out when value is null.
std::vector<uint8_t> SampleWithChunk(const std::string& key, const char* value) {
    return Png(SampleImage([&](PictureTextChunks& text) {
        // The old value goes first, so the key never appears twice; the new one is added at the
        // end.
        std::erase_if(text, [&](const auto& chunk) { return chunk.first == key; });
        if (value != nullptr) {
            text.emplace_back(key, value);
        }
    }));
}

std::vector<uint8_t> PngWithIndex129() {
    Picture picture = SamplePicture();
    // Pixels lie row by row, so (3, 2) in a picture 12 wide is 2 * 12 + 3 = 27.
    picture.Indices.Pixels[size_t(2 * picture.Indices.Width + 3)] = 129;
    std::vector<uint8_t> bytes;
    EncodePicture(picture, bytes);
    return bytes;
}

Picture SamplePicture() {
    Picture picture;
    // Seventeen significant digits are enough to name one double exactly, and the tests compare
    // these bit for bit.
    picture.Settings.View.LeftX = -0.74630000000000012;
    picture.Settings.View.TopY = 0.11020000000000001;
    picture.Settings.View.YExtent = 0.0050000000000000001;
    picture.Settings.View.MaxIterations = 500;
    picture.Settings.View.FractalType = 2;
    picture.Settings.View.FunctionIndex = 4;
    picture.Settings.View.Accuracy = 3;
    picture.Settings.Palette = PaletteChoice::Stripes;
    picture.Settings.Rotate = 5;
    // The colours use the same palette and the same 5 steps as the settings, so the two agree.
    FillPalette(FractalPalette(picture.Colors), picture.Settings.Palette, 5);
    picture.Indices = IndexImage(12, 8);
    for (std::size_t i = 0; i < picture.Indices.Pixels.size(); ++i) {
        // As 7 and 129 share no factor, the 96 pixels get 96 different indices: pixel 18 has 126
        // and pixel 19 wraps round to 133 - 129 = 4.
        picture.Indices.Pixels[i] = static_cast<uint8_t>(i * 7 % FractalPaletteSize);
    }
    picture.Software = "tests";
    return picture;
}

std::vector<BadPictureFile> BadPictureFiles() {
    std::vector<BadPictureFile> files;
    files.push_back({"NotAPng", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, "not a PNG file"});
    std::vector<uint8_t> cut = Png(SampleImage());
    cut.resize(cut.size() / 2);
    files.push_back({"CutShort", cut, "cannot be read"});
    // A chunk that claims far more than the file holds: refused, never allocated.
    std::vector<uint8_t> claims = Png(SampleImage());
    const auto text =
        std::search(claims.begin(), claims.end(), std::begin("tEXt"), std::begin("tEXt") + 4);
    // The four bytes before the type are the length, which becomes 0x7F7F7F7F, or 2139062143:
    // still within PNG's limit of 2^31 - 1, but far past the end of the file.
    std::fill(text - 4, text, uint8_t{0x7F});
    files.push_back({"ChunkLongerThanTheFile", claims, "the file ends early"});

    QImage plain(12, 8, QImage::Format_Indexed8);
    plain.setColorTable(SampleImage().colorTable());
    plain.fill(0);
    files.push_back({"NoParameters", Png(plain), "holds no view"});
    QImage rgb = SampleImage().convertToFormat(QImage::Format_RGB32);
    // With the view settings present, the reader gets as far as the colour format and must refuse
    // that.
    for (const auto& [key, value] : PictureTextOf(SamplePicture())) {
        rgb.setText(QString::fromStdString(key), QString::fromStdString(value));
    }
    files.push_back({"NotIndexed", Png(rgb), "not an indexed-colour PNG"});
    QImage many = SampleImage();
    QList<QRgb> table = many.colorTable();
    // The added colours go after the sample's 129, so its pixels keep their meaning and only the
    // count is wrong.
    while (table.size() < 200) {
        table << qRgb(1, 2, 3);
    }
    many.setColorTable(table);
    files.push_back({"TwoHundredColours", Png(many), "200 colours, not 129"});

    files.push_back({"NoExtent", SampleWithChunk("Extent", nullptr), "Extent is missing"});
    files.push_back({"UnreadableLeft", SampleWithChunk("Left", "-0.7x"), "Left is not a finite"});
    files.push_back({"InfiniteExtent", SampleWithChunk("Extent", "inf"), "Extent is not a finite"});
    files.push_back(
        {"ZeroExtent", SampleWithChunk("Extent", "0"), "Extent is not a finite, non-zero"});
    files.push_back({"ZeroIterations", SampleWithChunk("Iterations", "0"), "Iterations is not"});
    files.push_back({"TypeOutOfRange", SampleWithChunk("Type", "7"), "Type is not a formula type"});
    files.push_back({"UnknownFunction", SampleWithChunk("Function", "zeta"), "Function is not"});
    files.push_back(
        {"FunctionOutOfRange", SampleWithChunk("Function", "13"), "Function is not a function"});
    files.push_back({"AccuracySix", SampleWithChunk("Accuracy", "6"), "Accuracy is not"});
    files.push_back({"UnknownPalette", SampleWithChunk("Palette", "green"), "Palette is not"});
    files.push_back({"NegativeRotate", SampleWithChunk("Rotate", "-1"), "Rotate is not"});
    // Each of these two differs from the 12x8 image in one dimension only, so a reader that
    // compared just width or just height would fail one of them.
    files.push_back({"SizeNotTheImages", SampleWithChunk("Size", "12x9"), "Size is 12x9"});
    files.push_back({"SizeNotTheImagesWidth", SampleWithChunk("Size", "13x8"), "Size is 13x8"});

    for (const std::vector<BadPictureFile>& more :
         {LargerThanAnyPicture(), OtherProgramsImages(), DamagedFiles()}) {
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}
