#include "platform/resources/resource_images.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int IconType = 1;
constexpr int CursorType = 2;
constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr uint32_t InfoHeaderSize = 40;
constexpr int MaxSide = 256;

// Little-endian reads; the caller has checked the range.
uint16_t Word(const QByteArray& data, qsizetype at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) |
                                 (static_cast<uint8_t>(data[at + 1]) << 8));
}

uint32_t DoubleWord(const QByteArray& data, qsizetype at) {
    return static_cast<uint32_t>(Word(data, at)) |
           (static_cast<uint32_t>(Word(data, at + 2)) << 16);
}

bool Fail(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
    return false;
}

int RowBytes(int width, int bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Where the parts of a device-independent bitmap lie in the file, and what they hold.
struct BitmapLayout {
    int Width = 0;
    int Height = 0; // of the image: the header's counts the mask too
    int BitCount = 0;
    uint32_t TableSize = 0; // colour-table entries; none above 8 bits a pixel
    qsizetype Table = 0;
    qsizetype Colours = 0; // the colour bits, bottom-up
    qsizetype Mask = 0;    // the AND mask, bottom-up
    int RowBytes = 0;
    int MaskRowBytes = 0;
};

// The header of the bitmap at start, checked, and where its parts lie; false with the reason in
// error when it is malformed, of a kind we do not read, or cut short.
bool ReadBitmapLayout(const QByteArray& data, qsizetype start, qsizetype size, BitmapLayout& layout,
                      QString* error) {
    if (size < InfoHeaderSize) {
        return Fail(error, QStringLiteral("bitmap header too short"));
    }
    const uint32_t headerSize = DoubleWord(data, start);
    const auto width = static_cast<int32_t>(DoubleWord(data, start + 4));
    const auto doubleHeight = static_cast<int32_t>(DoubleWord(data, start + 8));
    const int planes = Word(data, start + 12);
    const int bitCount = Word(data, start + 14);
    const uint32_t compression = DoubleWord(data, start + 16);
    const uint32_t coloursUsed = DoubleWord(data, start + 32);
    if (headerSize < InfoHeaderSize || headerSize > static_cast<uint64_t>(size)) {
        return Fail(error, QStringLiteral("bad bitmap header size"));
    }
    // The height counts the colour bits and the mask together.
    if (width < 1 || width > MaxSide || doubleHeight < 2 || doubleHeight > 2 * MaxSide ||
        doubleHeight % 2 != 0) {
        return Fail(error, QStringLiteral("bad bitmap size"));
    }
    if (planes != 1 || compression != 0) {
        return Fail(error, QStringLiteral("unsupported bitmap: planes or compression"));
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        return Fail(error, QStringLiteral("unsupported bitmap depth %1").arg(bitCount));
    }
    const uint32_t tableMax = bitCount <= 8 ? (1u << bitCount) : 0;
    layout.TableSize = bitCount <= 8 ? (coloursUsed != 0 ? coloursUsed : tableMax) : 0;
    if (layout.TableSize > tableMax) {
        return Fail(error, QStringLiteral("colour table too large"));
    }
    layout.Width = width;
    layout.Height = doubleHeight / 2;
    layout.BitCount = bitCount;
    layout.RowBytes = RowBytes(width, bitCount);
    layout.MaskRowBytes = RowBytes(width, 1);
    layout.Table = start + headerSize;
    layout.Colours = layout.Table + 4 * static_cast<qsizetype>(layout.TableSize);
    layout.Mask = layout.Colours + static_cast<qsizetype>(layout.RowBytes) * layout.Height;
    const qsizetype end = layout.Mask + static_cast<qsizetype>(layout.MaskRowBytes) * layout.Height;
    if (end > start + size) {
        return Fail(error, QStringLiteral("bitmap data truncated"));
    }
    return true;
}

// A 32-bit image carries its own alpha unless every alpha byte is zero; then, like every other
// depth, it relies on its mask.
bool HasOwnAlpha(const QByteArray& data, const BitmapLayout& layout) {
    bool useAlpha = false;
    if (layout.BitCount == 32) {
        for (qsizetype at = layout.Colours + 3; at < layout.Mask; at += 4) {
            useAlpha = useAlpha || data[at] != 0;
        }
    }
    return useAlpha;
}

// The colour of pixel x of the colour row at line: from the table up to 8 bits a pixel, else
// the pixel's own bytes. False when its index lies outside the table.
bool PixelColour(const QByteArray& data, const BitmapLayout& layout, qsizetype line, int x,
                 bool useAlpha, QRgb& colour, QString* error) {
    const int bitCount = layout.BitCount;
    if (bitCount <= 8) {
        const int bitOffset = x * bitCount;
        const auto byte = static_cast<uint8_t>(data[line + bitOffset / 8]);
        const int shift = 8 - bitCount - bitOffset % 8;
        const uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
        if (index >= layout.TableSize) {
            return Fail(error, QStringLiteral("colour index outside the table"));
        }
        const qsizetype entry = layout.Table + 4 * static_cast<qsizetype>(index);
        colour = qRgb(static_cast<uint8_t>(data[entry + 2]), static_cast<uint8_t>(data[entry + 1]),
                      static_cast<uint8_t>(data[entry]));
        return true;
    }
    const qsizetype pixel = line + static_cast<qsizetype>(x) * (bitCount / 8);
    const int alpha = useAlpha ? static_cast<uint8_t>(data[pixel + 3]) : 255;
    colour = qRgba(static_cast<uint8_t>(data[pixel + 2]), static_cast<uint8_t>(data[pixel + 1]),
                   static_cast<uint8_t>(data[pixel]), alpha);
    return true;
}

// One device-independent bitmap: its header, colour table, colour bits bottom-up and the AND
// mask bottom-up.
bool ReadBitmap(const QByteArray& data, qsizetype start, qsizetype size, QImage& image,
                QString* error) {
    BitmapLayout layout;
    if (!ReadBitmapLayout(data, start, size, layout, error)) {
        return false;
    }
    const bool useAlpha = HasOwnAlpha(data, layout);
    const int height = layout.Height;
    image = QImage(layout.Width, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        const qsizetype line =
            layout.Colours + static_cast<qsizetype>(layout.RowBytes) * (height - 1 - row);
        const qsizetype maskLine =
            layout.Mask + static_cast<qsizetype>(layout.MaskRowBytes) * (height - 1 - row);
        for (int x = 0; x < layout.Width; ++x) {
            QRgb colour = 0;
            if (!PixelColour(data, layout, line, x, useAlpha, colour, error)) {
                return false;
            }
            const auto maskByte = static_cast<uint8_t>(data[maskLine + x / 8]);
            // A set mask bit over a coloured pixel would invert the screen; it shows as clear.
            const bool transparent = !useAlpha && ((maskByte >> (7 - x % 8)) & 1) != 0;
            image.setPixel(x, row, transparent ? qRgba(0, 0, 0, 0) : colour);
        }
    }
    return true;
}

} // namespace

std::vector<IconImage> ReadIconFile(const QByteArray& data, QString* error) {
    std::vector<IconImage> images;
    if (data.size() < DirectoryHeaderSize || Word(data, 0) != 0 ||
        (Word(data, 2) != IconType && Word(data, 2) != CursorType)) {
        Fail(error, QStringLiteral("not an icon or cursor file"));
        return {};
    }
    const bool cursor = Word(data, 2) == CursorType;
    const int count = Word(data, 4);
    if (count == 0 ||
        DirectoryHeaderSize + static_cast<qsizetype>(count) * DirectoryEntrySize > data.size()) {
        Fail(error, QStringLiteral("bad image directory"));
        return {};
    }
    for (int i = 0; i < count; ++i) {
        const qsizetype entry =
            DirectoryHeaderSize + static_cast<qsizetype>(i) * DirectoryEntrySize;
        const uint32_t size = DoubleWord(data, entry + 8);
        const uint32_t offset = DoubleWord(data, entry + 12);
        if (static_cast<uint64_t>(offset) + size > static_cast<uint64_t>(data.size())) {
            Fail(error, QStringLiteral("image %1 lies outside the file").arg(i));
            return {};
        }
        IconImage icon;
        if (cursor) {
            icon.HotSpot = QPoint(Word(data, entry + 4), Word(data, entry + 6));
        }
        if (data.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            if (!icon.Image.loadFromData(data.mid(offset, size), "PNG")) {
                Fail(error, QStringLiteral("image %1: unreadable PNG").arg(i));
                return {};
            }
            icon.Image = icon.Image.convertToFormat(QImage::Format_ARGB32);
        } else if (!ReadBitmap(data, offset, size, icon.Image, error)) {
            if (error) {
                *error = QStringLiteral("image %1: %2").arg(i).arg(*error);
            }
            return {};
        }
        images.push_back(std::move(icon));
    }
    return images;
}

std::optional<IconImage> ReadIconImage(const QByteArray& data, int size, QString* error) {
    std::vector<IconImage> images = ReadIconFile(data, error);
    std::optional<IconImage> best;
    int bestDistance = 0;
    for (IconImage& icon : images) {
        const int side = std::max(icon.Image.width(), icon.Image.height());
        const int distance = std::abs(side - size);
        const int bestSide = best ? std::max(best->Image.width(), best->Image.height()) : 0;
        if (!best || distance < bestDistance || (distance == bestDistance && side > bestSide)) {
            bestDistance = distance;
            best = std::move(icon);
        }
    }
    return best;
}
