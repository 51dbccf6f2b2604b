/*
 * Builds icon and cursor files byte by byte in memory and checks the pixels, sizes and hot spots
 * that ReadIconFile and ReadIconImage return for them. A TestBitmap goes through EncodeBitmap,
 * which lays it out as an icon bitmap, and then through IconFile, which puts the directory in
 * front. The tests then compare the decoded pixels with the same TestBitmap, so the encoder and
 * the reader must agree on the format. The refusal test starts from well-formed bytes and spoils
 * one thing per case. The ProgramImages tests use the program's own icons and cursor instead.
 */
#include "platform/resources/program_resources.h"
#include "platform/resources/resource_images.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Writes the low byte first and drops everything above 16 bits, so 258 becomes 02 01.
void PutWord(QByteArray& data, int value) {
    data.append(static_cast<char>(value & 0xFF));
    data.append(static_cast<char>((value >> 8) & 0xFF));
}

// The low word goes first, which makes the four bytes little-endian: 40 becomes 28 00 00 00.
void PutDoubleWord(QByteArray& data, uint32_t value) {
    PutWord(data, static_cast<int>(value & 0xFFFF));
    PutWord(data, static_cast<int>(value >> 16));
}

// A small bitmap as a test writes it: per pixel a palette index (1, 4, 8 bits) or an ARGB
// value (24, 32 bits), and a mask bit; rows top first.
struct TestBitmap {
    int Width = 0;
    int Height = 0;
    int BitCount = 4;
    // Stays empty at 24 and 32 bits, where the pixels carry their own colour.
    std::vector<QRgb> Table;
    // Width * Height entries, the pixel (x, y) at y * Width + x; Mask is laid out the same way.
    std::vector<uint32_t> Values;
    // True marks a transparent pixel.
    std::vector<bool> Mask;
    // Written to the header as it stands; the pixels are stored uncompressed whatever it says.
    int CompressionField = 0;
};

// Writes the 40-byte header, the colour table, the colour rows and the mask rows, in that order.
// Values and Mask are indexed without a check, so both must be filled for the whole picture.
QByteArray EncodeBitmap(const TestBitmap& bitmap) {
    QByteArray data;
    PutDoubleWord(data, 40);
    PutDoubleWord(data, bitmap.Width);
    // An icon's bitmap counts the colour rows and the mask rows together, so a picture 3 pixels
    // high says 6.
    PutDoubleWord(data, 2 * bitmap.Height);
    PutWord(data, 1);
    PutWord(data, bitmap.BitCount);
    PutDoubleWord(data, bitmap.CompressionField);
    PutDoubleWord(data, 0);
    PutDoubleWord(data, 0);
    PutDoubleWord(data, 0);
    // The number of table entries that follow. The short table of the refusal test is announced
    // here as 2, so that its pixel indices are what is wrong.
    PutDoubleWord(data, static_cast<uint32_t>(bitmap.Table.size()));
    PutDoubleWord(data, 0);
    for (QRgb colour : bitmap.Table) {
        data.append(static_cast<char>(qBlue(colour)));
        data.append(static_cast<char>(qGreen(colour)));
        data.append(static_cast<char>(qRed(colour)));
        data.append('\0');
    }
    // Used for both halves of the bitmap: the colours at their own depth, then the mask at 1 bit.
    auto appendRows = [&](int bits, auto valueAt) {
        // The format stores the bottom row first, whereas TestBitmap holds the top row first.
        for (int y = bitmap.Height - 1; y >= 0; --y) {
            QByteArray line;
            if (bits >= 24) {
                for (int x = 0; x < bitmap.Width; ++x) {
                    const uint32_t value = valueAt(x, y);
                    line.append(static_cast<char>(qBlue(value)));
                    line.append(static_cast<char>(qGreen(value)));
                    line.append(static_cast<char>(qRed(value)));
                    if (bits == 32) {
                        line.append(static_cast<char>(qAlpha(value)));
                    }
                }
            } else {
                uint32_t accumulated = 0;
                int filled = 0;
                for (int x = 0; x < bitmap.Width; ++x) {
                    // The leftmost pixel ends in the highest bits: at 4 bits, the pixels 1 and 2
                    // make 0x12. A value must fit in its bits, or it would spill into its
                    // neighbour.
                    accumulated = (accumulated << bits) | valueAt(x, y);
                    filled += bits;
                    if (filled == 8) {
                        line.append(static_cast<char>(accumulated));
                        accumulated = 0;
                        filled = 0;
                    }
                }
                // A last, partly filled byte is moved up to the high bits. Five pixels of 1 bit
                // fill 5 bits and are shifted left by 3.
                if (filled > 0) {
                    line.append(static_cast<char>(accumulated << (8 - filled)));
                }
            }
            // Rows take a multiple of four bytes: 5 pixels at 24 bits are 15 bytes and get one
            // more, and a 5-pixel mask row grows from 1 byte to 4.
            while (line.size() % 4 != 0) {
                line.append('\0');
            }
            data.append(line);
        }
    };
    appendRows(bitmap.BitCount, [&](int x, int y) {
        return bitmap.Values[static_cast<std::size_t>(y * bitmap.Width + x)];
    });
    appendRows(1, [&](int x, int y) {
        return bitmap.Mask[static_cast<std::size_t>(y * bitmap.Width + x)] ? 1u : 0u;
    });
    return data;
}

// An .ico (no hot spots) or .cur file around the images.
QByteArray IconFile(const std::vector<QByteArray>& images, const std::vector<QPoint>& hotSpots = {},
                    const std::vector<int>& sides = {}) {
    // Hot spots turn the file into a cursor, and there must then be one for each image, since they
    // are indexed without a check.
    const bool cursor = !hotSpots.empty();
    QByteArray data;
    PutWord(data, 0);
    PutWord(data, cursor ? 2 : 1);
    PutWord(data, static_cast<int>(images.size()));
    // The images start after the 6-byte header and one 16-byte entry each, so with two images the
    // first lies at 38.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side byte of 0 stands for 256 in this format. No test here passes sides, so the
        // expected sizes can only come from the image data.
        const int side = i < sides.size() ? sides[i] : 0;
        data.append(static_cast<char>(side % 256));
        data.append(static_cast<char>(side % 256));
        data.append('\0');
        data.append('\0');
        // These two words are the hot spot in a cursor, but the plane count and bit count in an
        // icon.
        PutWord(data, cursor ? hotSpots[i].x() : 1);
        PutWord(data, cursor ? hotSpots[i].y() : 0);
        PutDoubleWord(data, static_cast<uint32_t>(images[i].size()));
        PutDoubleWord(data, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const QByteArray& image : images) {
        data.append(image);
    }
    return data;
}

// A 5 x 3 picture: odd widths exercise the row padding, and no row reads the same upside down.
// Its 32-bit pixels have no alpha, so that the mask counts, as for the other depths.
TestBitmap Pattern(int bitCount) {
    TestBitmap bitmap;
    bitmap.Width = 5;
    bitmap.Height = 3;
    bitmap.BitCount = bitCount;
    // 2, 16 or 256 table entries, and none for the deeper pictures.
    const int colours = bitCount <= 8 ? 1 << bitCount : 0;
    for (int i = 0; i < colours; ++i) {
        bitmap.Table.push_back(qRgb((i * 37) % 256, (i * 91) % 256, (i * 13 + 5) % 256));
    }
    for (int y = 0; y < bitmap.Height; ++y) {
        for (int x = 0; x < bitmap.Width; ++x) {
            // Before the remainder the index runs from 0 to 4 + 3 * 2 = 10. The remainder is taken
            // only up to 8 bits, because colours is 0 above that and would divide by zero.
            const uint32_t value = bitCount <= 8 ? static_cast<uint32_t>(x + 3 * y) % colours
                                                 : qRgba(10 * x, 20 * y, 7 * x + y, 0);
            bitmap.Values.push_back(value);
            bitmap.Mask.push_back((x + 2 * y) % 4 == 0);
        }
    }
    return bitmap;
}

TEST(ResourceImages, ReadsEveryDepthWithItsMask) {
    for (int bitCount : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bitCount);
        const TestBitmap bitmap = Pattern(bitCount);
        QString error;
        const std::vector<IconImage> images =
            ReadIconFile(IconFile({EncodeBitmap(bitmap)}), &error);
        ASSERT_EQ(images.size(), 1u) << error.toStdString();
        const QImage& image = images[0].Image;
        ASSERT_EQ(image.size(), QSize(5, 3));
        // The icon's entry holds 1 and 0 where a cursor has its hot spot, so a reader that took
        // them for one would return (1, 0).
        EXPECT_EQ(images[0].HotSpot, QPoint(0, 0));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * 5 + x);
                // A masked pixel must come back as clear black, with nothing left of its stored
                // colour. The deeper pictures store alpha 0, so their visible pixels are expected
                // with full alpha added.
                const QRgb want = bitmap.Mask[i]  ? qRgba(0, 0, 0, 0)
                                  : bitCount <= 8 ? bitmap.Table[bitmap.Values[i]]
                                                  : bitmap.Values[i] | 0xFF000000u;
                EXPECT_EQ(image.pixel(x, y), want) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(ResourceImages, ThirtyTwoBitsUseTheirAlpha) {
    TestBitmap bitmap = Pattern(32);
    for (uint32_t& value : bitmap.Values) {
        value |= 0xFF000000u;
    }
    bitmap.Values[0] = qRgba(1, 2, 3, 128);
    // The mask bit of this pixel is not set, so only its alpha can make it transparent.
    bitmap.Values[1] = qRgba(4, 5, 6, 0);
    const std::vector<IconImage> images = ReadIconFile(IconFile({EncodeBitmap(bitmap)}));
    ASSERT_EQ(images.size(), 1u);
    // The alpha channel rules and the mask (set at 0, 0) is not used.
    EXPECT_EQ(images[0].Image.pixel(0, 0), qRgba(1, 2, 3, 128));
    EXPECT_EQ(qAlpha(images[0].Image.pixel(1, 0)), 0);
    EXPECT_EQ(images[0].Image.pixel(2, 0), bitmap.Values[2]);
}

TEST(ResourceImages, CursorKeepsItsHotSpotAndPngEntriesRead) {
    QImage png(4, 6, QImage::Format_ARGB32);
    png.fill(qRgba(10, 200, 30, 255));
    png.setPixel(1, 2, qRgba(0, 0, 0, 0));
    QByteArray pngData;
    QBuffer buffer(&pngData);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(png.save(&buffer, "PNG"));

    // The PNG bytes go in whole as the second entry, so one file mixes both kinds of image and
    // each entry must keep its own hot spot.
    const std::vector<IconImage> images =
        ReadIconFile(IconFile({EncodeBitmap(Pattern(1)), pngData}, {QPoint(3, 1), QPoint(2, 5)}));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].HotSpot, QPoint(3, 1));
    EXPECT_EQ(images[1].HotSpot, QPoint(2, 5));
    EXPECT_EQ(images[1].Image.size(), QSize(4, 6));
    EXPECT_EQ(images[1].Image.pixel(0, 0), qRgba(10, 200, 30, 255));
    EXPECT_EQ(qAlpha(images[1].Image.pixel(1, 2)), 0);
}

// A white picture without transparent pixels; only its side matters to the test that uses it.
TestBitmap Square(int side) {
    TestBitmap bitmap;
    bitmap.Width = side;
    bitmap.Height = side;
    bitmap.BitCount = 1;
    bitmap.Table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    bitmap.Values.assign(static_cast<std::size_t>(side * side), 1);
    bitmap.Mask.assign(static_cast<std::size_t>(side * side), false);
    return bitmap;
}

TEST(ResourceImages, PicksTheImageNearestTheSize) {
    const QByteArray three =
        IconFile({EncodeBitmap(Square(16)), EncodeBitmap(Square(32)), EncodeBitmap(Square(48))});
    const QByteArray two = IconFile({EncodeBitmap(Square(16)), EncodeBitmap(Square(48))});
    // A request for 20 takes 16, which is 4 away, rather than 32, which is 12 away. A request for
    // 32 lies 16 from both 16 and 48, and the tie goes to the larger image.
    const struct {
        const QByteArray* File;
        int Size;
        int Expected;
    } cases[] = {{&three, 32, 32}, {&three, 20, 16}, {&three, 64, 48}, {&two, 32, 48}};
    for (const auto& c : cases) {
        const std::optional<IconImage> image = ReadIconImage(*c.File, c.Size);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->Image.width(), c.Expected) << "asked for " << c.Size;
    }
}

TEST(ResourceImages, MalformedFilesAreRefused) {
    const QByteArray good = IconFile({EncodeBitmap(Pattern(4))});
    // The width is in bytes 4 to 7, lowest first. Byte 4 keeps its 5, so the two changed bytes
    // make it 0x018605, or 99845.
    QByteArray wide = EncodeBitmap(Pattern(4));
    wide[5] = static_cast<char>(0x86); // a width of 100 000 pixels
    wide[6] = 0x01;
    TestBitmap compressed = Pattern(8);
    compressed.CompressionField = 1;
    QByteArray sixteen = EncodeBitmap(Pattern(8));
    sixteen[14] = 16; // the bit count
    TestBitmap shortTable = Pattern(4);
    shortTable.Table.resize(2); // indices up to 14 refer past it
    QByteArray badType = good;
    badType[2] = 3;
    QByteArray noImages = good;
    noImages[4] = 0;
    QByteArray farOffset = good;
    // The low byte of the first entry's offset: 22 becomes 240, beyond the end of this 150-byte
    // file.
    farOffset[6 + 12] = static_cast<char>(0xF0);
    // The two truncated cases differ: "file cut off" leaves the directory promising more bytes
    // than there are, while "bits cut off" has a directory that agrees with the shortened image,
    // so only the bitmap's own dimensions show the gap.
    const struct {
        const char* What;
        QByteArray Data;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(6)},
        {"not an icon or cursor", badType},
        {"no images", noImages},
        {"image outside the file", farOffset},
        {"file cut off", good.left(good.size() - 3)},
        {"bits cut off", IconFile({EncodeBitmap(Pattern(4)).chopped(3)})},
        {"too wide", IconFile({wide})},
        {"compressed", IconFile({EncodeBitmap(compressed)})},
        {"sixteen bits", IconFile({sixteen})},
        {"colour outside the table", IconFile({EncodeBitmap(shortTable)})},
        {"broken png", IconFile({QByteArray("\x89PNG\r\n\x1a\nrubbish", 15)})},
    };
    // Shows that the common starting point is readable, so a refusal below is due to the change
    // made to it.
    ASSERT_EQ(ReadIconFile(good).size(), 1u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        QString error;
        EXPECT_TRUE(ReadIconFile(c.Data, &error).empty());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(ReadIconImage(c.Data).has_value());
    }
}

// Any alpha above 0 counts, and the alpha is part of the collected value, so a half-transparent
// black is distinct from black.
std::set<QRgb> OpaqueColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                colours.insert(image.pixel(x, y));
            }
        }
    }
    return colours;
}

TEST(ProgramImages, IconsAreThirtyTwoPixelsOfSixteenColours) {
    for (const ImageResource& resource : ProgramResources().Images) {
        if (resource.Kind != ImageResourceKind::Icon) {
            continue;
        }
        SCOPED_TRACE(resource.File);
        // The raw bytes are kept because the stored depth is read from them: 6 bytes of header, 16
        // of the single entry, then 14 into the bitmap header.
        const QByteArray data = ReadImageResourceFile(resource);
        ASSERT_FALSE(data.isEmpty());
        const std::vector<IconImage> images = ReadIconFile(data);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].Image.size(), QSize(32, 32));
        // A 4-bit image: at most 16 colours, and a picture, not a blank.
        EXPECT_EQ(data[6 + 16 + 14], 4);
        const std::set<QRgb> colours = OpaqueColours(images[0].Image);
        EXPECT_LE(colours.size(), 16u);
        EXPECT_GE(colours.size(), 4u);
    }
    EXPECT_TRUE(LoadProgramImage(ImageResourceKind::Icon, "snapshot").has_value());
    EXPECT_TRUE(LoadProgramImage(ImageResourceKind::Icon, 100).has_value());
    EXPECT_FALSE(LoadProgramImage(ImageResourceKind::Icon, "NOSUCH").has_value());
}

TEST(ProgramImages, HandCursorPointsUpWithItsHotSpotAtTheFingertip) {
    const std::optional<IconImage> hand = LoadProgramImage(ImageResourceKind::Cursor, "HAND");
    ASSERT_TRUE(hand.has_value());
    const QImage& image = hand->Image;
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(hand->HotSpot, QPoint(11, 0));
    // Monochrome: black, white and clear only.
    for (QRgb colour : OpaqueColours(image)) {
        // Both colours have full alpha, so a partly transparent pixel fails as well.
        EXPECT_TRUE(colour == qRgb(0, 0, 0) || colour == qRgb(255, 255, 255)) << std::hex << colour;
    }
    // The top row is the fingertip alone, centred on the hot spot and outlined in black.
    std::vector<int> tip;
    for (int x = 0; x < 32; ++x) {
        if (qAlpha(image.pixel(x, 0)) != 0) {
            tip.push_back(x);
            EXPECT_EQ(image.pixel(x, 0), qRgb(0, 0, 0));
        }
    }
    // Must stop the test here, since front and back are undefined on an empty vector.
    ASSERT_FALSE(tip.empty());
    // The middle of the run is half this sum, so the columns 9 to 13 would fit: 9 + 13 = 22.
    EXPECT_EQ(tip.front() + tip.back(), 2 * 11);
    EXPECT_LE(tip.back() - tip.front(), 4);
    // Below the tip the finger is filled white, and the hand is much wider lower down.
    EXPECT_EQ(image.pixel(11, 3), qRgb(255, 255, 255));
    int widest = 0;
    for (int y = 0; y < 32; ++y) {
        int count = 0;
        for (int x = 0; x < 32; ++x) {
            count += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        }
        widest = std::max(widest, count);
    }
    // The tip spans at most 5 columns, so some row must be more than twice as wide.
    EXPECT_GE(widest, 12);
}

} // namespace
