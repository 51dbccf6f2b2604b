#include "platform/picture_file.h"

#include "engine/complex_function.h"
#include "engine/iterate.h"
#include "platform/picture/picture_text.h"
#include "platform/picture/png_strips.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <charconv>
#include <cstring>
#include <map>
#include <new>
#include <regex>

namespace {

// Pixel coordinates are 16-bit: no image of ours is wider or higher.
constexpr int MaxSide = 32767;
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

PictureReading Failure(const std::string& why) {
    return {nullptr, why};
}

// The image's pixels and colours, checked to be a rendering's: 129 colours, indices 0..128.
std::string ReadPixels(const QImage& image, Picture& picture) {
    if (image.colorCount() == 0) {
        return "it is not an indexed-colour PNG";
    }
    if (image.colorCount() != FractalPaletteSize || image.format() != QImage::Format_Indexed8) {
        return "it has " + std::to_string(image.colorCount()) + " colours, not 129";
    }
    for (int i = 0; i < FractalPaletteSize; ++i) {
        const QRgb c = image.color(i);
        picture.Colors[size_t(i)] = {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)),
                                     PC_RESERVED};
    }
    picture.Indices = IndexImage(int16_t(image.width()), int16_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.constScanLine(y);
        // Qt maps an index past the palette to 0 as it reads; the check stands anyway, since
        // every index becomes a palette position in the program.
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] >= FractalPaletteSize) {
                return "its pixel at " + std::to_string(x) + ", " + std::to_string(y) +
                       " has colour " + std::to_string(row[x]) + ", above 128";
            }
        }
        std::memcpy(picture.Indices.Row(y), row, size_t(image.width()));
    }
    return {};
}

PictureReading ReadFrom(QIODevice& device) {
    const QByteArray head = device.peek(8);
    if (head != QByteArray(PngSignature, 8)) {
        return Failure("it is not a PNG file");
    }
    QImageReader reader(&device, "png");
    const QSize size = reader.size();
    if (!size.isValid()) {
        return Failure("the PNG cannot be read: " + reader.errorString().toStdString());
    }
    if (size.width() > MaxSide || size.height() > MaxSide ||
        double(size.width()) * size.height() > double(reader.allocationLimit()) * 1024 * 1024) {
        return Failure("the image is too large to hold (" + std::to_string(size.width()) + "x" +
                       std::to_string(size.height()) + ")");
    }
    QImage image;
    try {
        if (!reader.read(&image)) {
            return Failure("the PNG cannot be read: " + reader.errorString().toStdString());
        }
        auto picture = std::make_unique<Picture>();
        if (std::string why = ReadPixels(image, *picture); !why.empty()) {
            return Failure(why);
        }
        std::map<std::string, std::string> chunks;
        for (const QString& key : image.textKeys()) {
            chunks[key.toStdString()] = image.text(key).toStdString();
        }
        if (std::string why =
                ReadPictureSettings(chunks, image.width(), image.height(), picture->Settings);
            !why.empty()) {
            return Failure(why);
        }
        picture->Software = chunks["Software"];
        picture->Command = chunks["Command"];
        return {std::move(picture), {}};
    } catch (const std::bad_alloc&) {
        return Failure("the image is too large to hold");
    }
}

} // namespace

PictureReading ReadPictureFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure(file.errorString().toStdString());
    }
    return ReadFrom(file);
}

PictureReading ReadPictureBytes(const uint8_t* data, std::size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadFrom(buffer);
}

bool EncodePicture(const Picture& picture, std::vector<uint8_t>& png, int threads) {
    // A PNG has at least one pixel.
    if (picture.Indices.Width <= 0 || picture.Indices.Height <= 0) {
        return false;
    }
    try {
        IndexedPng image;
        image.Width = picture.Indices.Width;
        image.Height = picture.Indices.Height;
        image.Pixels = picture.Indices.Pixels.data();
        for (const PALETTEENTRY& e : picture.Colors) {
            image.Palette.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
        }
        image.Texts = PictureTextOf(picture);
        return EncodeIndexedPng(image, threads, png);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string WritePictureFile(const std::string& path, const Picture& picture) {
    if (picture.Indices.Width <= 0 || picture.Indices.Height <= 0) {
        return "the image is empty";
    }
    std::vector<uint8_t> png;
    if (!EncodePicture(picture, png)) {
        return "there is not enough memory to encode the image";
    }
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString().toStdString();
    }
    const auto size = static_cast<qint64>(png.size());
    if (file.write(reinterpret_cast<const char*>(png.data()), size) != size || !file.commit()) {
        return file.errorString().toStdString();
    }
    return {};
}

std::string RenderCommandWords(const PictureSettings& s, int width, int height) {
    return "vortilux-render --size=" + std::to_string(width) + "x" + std::to_string(height) +
           " --type=" + FractalTypeNames[s.View.FractalType] +
           " --function=" + FunctionNames[s.View.FunctionIndex] +
           " --left=" + ExactDecimal(s.View.LeftX) + " --top=" + ExactDecimal(s.View.TopY) +
           " --extent=" + ExactDecimal(s.View.YExtent) +
           " --iterations=" + std::to_string(s.View.MaxIterations) +
           (s.View.CalcAllPoints ? std::string(" --accuracy=all")
                                 : " --accuracy=" + std::to_string(s.View.Accuracy)) +
           " --palette=" + PaletteChoiceNames[static_cast<int>(s.Palette)] +
           " --rotate=" + std::to_string(s.Rotate);
}

std::string ShellQuoted(const std::string& word) {
    static const std::regex plain("[A-Za-z0-9_./=+,:@%-]+");
    if (std::regex_match(word, plain)) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string ExactDecimal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
