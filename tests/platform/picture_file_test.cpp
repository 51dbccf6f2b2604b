// Picture files read back as written, to the last bit of every double, and every kind of file
// that is not a sound picture of ours refused with a message that says what is wrong.

#include "platform/atomic_file.h"
#include "platform/picture_file.h"
#include "tests/platform/picture_samples.h"
#include "tests/platform/scratch_folder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

PictureReading ReadBack(const Picture& picture) {
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePicture(picture, png));
    return ReadPictureBytes(png.data(), png.size());
}

TEST(PictureFile, ReadsBackTheIndicesColoursAndEverySettingExactly) {
    const Picture written = SamplePicture();
    const PictureReading reading = ReadBack(written);
    ASSERT_TRUE(reading.Read) << reading.Error;
    const Picture& read = *reading.Read;
    const PictureSettings& w = written.Settings;
    const PictureSettings& r = read.Settings;
    // Bit for bit: the view must render the same pixels again.
    EXPECT_EQ(std::bit_cast<uint64_t>(w.View.LeftX), std::bit_cast<uint64_t>(r.View.LeftX));
    EXPECT_EQ(std::bit_cast<uint64_t>(w.View.TopY), std::bit_cast<uint64_t>(r.View.TopY));
    EXPECT_EQ(std::bit_cast<uint64_t>(w.View.YExtent), std::bit_cast<uint64_t>(r.View.YExtent));
    EXPECT_EQ(r.View.MaxIterations, w.View.MaxIterations);
    EXPECT_EQ(r.View.FractalType, w.View.FractalType);
    EXPECT_EQ(r.View.FunctionIndex, w.View.FunctionIndex);
    EXPECT_EQ(r.View.Accuracy, w.View.Accuracy);
    EXPECT_EQ(r.View.CalcAllPoints, w.View.CalcAllPoints);
    EXPECT_EQ(r.Palette, w.Palette);
    EXPECT_EQ(r.Rotate, w.Rotate);
    EXPECT_EQ(read.Indices.Width, 12);
    EXPECT_EQ(read.Indices.Height, 8);
    EXPECT_EQ(read.Indices.Pixels, written.Indices.Pixels);
    for (int i = 0; i < FractalPaletteSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Colors[size_t(i)].peRed, written.Colors[size_t(i)].peRed);
        EXPECT_EQ(read.Colors[size_t(i)].peGreen, written.Colors[size_t(i)].peGreen);
        EXPECT_EQ(read.Colors[size_t(i)].peBlue, written.Colors[size_t(i)].peBlue);
    }
    EXPECT_EQ(read.Software, "tests");
}

TEST(PictureFile, SamplesEveryPointWithAllAndKeepsNoLevel) {
    Picture written = SamplePicture();
    written.Settings.View.CalcAllPoints = 1;
    const PictureReading reading = ReadBack(written);
    ASSERT_TRUE(reading.Read) << reading.Error;
    EXPECT_EQ(reading.Read->Settings.View.CalcAllPoints, 1);
}

// Any image viewer shows it: an indexed PNG of the colours as shown.
TEST(PictureFile, IsAnIndexedPngOfTheColoursAsShown) {
    const Picture picture = SamplePicture();
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePicture(picture, png));
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), int(png.size()), "PNG"));
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), 129);
    const PALETTEENTRY& e = picture.Colors[picture.Indices.At(5, 3)];
    EXPECT_EQ(image.pixel(5, 3), qRgb(e.peRed, e.peGreen, e.peBlue));
    EXPECT_EQ(image.text("Palette").toStdString(), "stripes");
    EXPECT_EQ(image.text("Rotate").toStdString(), "5");
    EXPECT_EQ(image.text("Type").toStdString(), "mandelfn");
    EXPECT_EQ(image.text("Left").toStdString(), "-0.7463000000000001");
}

// Text that is not ASCII goes into an iTXt chunk as UTF-8, and reads back as written, by our
// reader and by another.
TEST(PictureFile, ANonAsciiCommandReadsBackAsWritten) {
    Picture written = SamplePicture();
    written.Command = "vortilux-render --size 12x8 --left -0.7463 -o '\xC3\xA9t\xC3\xA9.png'";
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePicture(written, png));
    const PictureReading reading = ReadPictureBytes(png.data(), png.size());
    ASSERT_TRUE(reading.Read) << reading.Error;
    EXPECT_EQ(reading.Read->Command, written.Command);
    EXPECT_EQ(reading.Read->Software, "tests");
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), int(png.size()), "PNG"));
    EXPECT_EQ(image.text("Command").toStdString(), written.Command);
}

TEST(PictureFile, RefusesEachKindOfBadFileSayingWhy) {
    for (const BadPictureFile& bad : BadPictureFiles()) {
        SCOPED_TRACE(bad.Name);
        const PictureReading reading = ReadPictureBytes(bad.Bytes.data(), bad.Bytes.size());
        EXPECT_FALSE(reading.Read);
        EXPECT_NE(reading.Error.find(bad.Reason), std::string::npos) << reading.Error;
    }
}

// A file larger than any picture we can hold is refused before it is read (a sparse file here,
// so the test writes next to nothing).
TEST(PictureFile, AFileLargerThanAnyPictureIsRefusedUnread) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("huge.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("\x89PNG\r\n\x1a\n", 8), 8);
    ASSERT_TRUE(file.resize(qint64{600} * 1024 * 1024));
    file.close();
    const PictureReading reading = ReadPictureFile(path.toStdString());
    EXPECT_FALSE(reading.Read);
    EXPECT_NE(reading.Error.find("the file is too large to hold"), std::string::npos)
        << reading.Error;
}

// Every index becomes a palette position in the program: one past the palette refuses the file.
TEST(PictureFile, RefusesAnIndexPastThePaletteNamingThePixel) {
    const std::vector<uint8_t> png = PngWithIndex129();
    const PictureReading reading = ReadPictureBytes(png.data(), png.size());
    EXPECT_FALSE(reading.Read);
    EXPECT_NE(reading.Error.find("pixel at 3, 2 has colour 129, above 128"), std::string::npos)
        << reading.Error;
}

TEST(PictureFile, AFailedWriteLeavesNoFileAndAnOldFileWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string missing = folder.filePath("no-such-folder/a.png").toStdString();
    EXPECT_NE(WritePictureFile(missing, SamplePicture()), "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

    const std::string path = folder.filePath("a.png").toStdString();
    ASSERT_EQ(WritePictureFile(path, SamplePicture()), "");
    Picture empty = SamplePicture();
    empty.Indices = IndexImage(0, 0); // nothing to encode
    EXPECT_NE(WritePictureFile(path, empty), "");
    const PictureReading reading = ReadPictureFile(path);
    ASSERT_TRUE(reading.Read) << reading.Error;
    EXPECT_EQ(reading.Read->Indices.Pixels, SamplePicture().Indices.Pixels);
}

// A picture whose file is some kilobytes: indices that deflate poorly.
Picture NoisyPicture(int16_t width, int16_t height) {
    Picture picture = SamplePicture();
    picture.Indices = IndexImage(width, height);
    std::mt19937 noise(7);
    for (uint8_t& index : picture.Indices.Pixels) {
        index = static_cast<uint8_t>(noise() % FractalPaletteSize);
    }
    return picture;
}

// Save Image As's writer with each call of the file system failing in turn: the reason is the
// system's, and the old file stays byte for byte with nothing beside it.
TEST(PictureFileWriting, EveryCallFailingInTurnLeavesTheOldFileByteForByte) {
    const std::string reason = std::error_code(EIO, std::generic_category()).message();
    int64_t failed = 0;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        ScratchFolder folder;
        ASSERT_TRUE(folder.Made());
        folder.Put("x.png", "the old picture");
        bool reached = false;
        AtomicFileSeams::SetCallHook([&reached, n](AtomicFileSeams::Call, int64_t number) {
            reached = reached || number == n;
            return number == n ? EIO : 0;
        });
        const std::string why = WritePictureFile(folder.In("x.png"), SamplePicture());
        AtomicFileSeams::SetCallHook({});
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.png"});
        if (!reached) {
            ASSERT_EQ(why, "");
            const PictureReading reading = ReadPictureFile(folder.In("x.png"));
            ASSERT_TRUE(reading.Read) << reading.Error;
            EXPECT_EQ(reading.Read->Indices.Pixels, SamplePicture().Indices.Pixels);
            break;
        }
        ++failed;
        EXPECT_EQ(why, reason);
        ASSERT_EQ(folder.Read("x.png"), "the old picture");
    }
    EXPECT_GE(failed, 5); // open, chmod, write, sync, close, rename
}

// The real thing: a full file system keeps the old picture, and says so.
TEST(PictureFileWriting, OnAFullFilesystemTheOldFileStaysByteForByte) {
    SmallFilesystem small(8);
    if (!small.Mounted()) {
        GTEST_SKIP() << small.WhyNot();
    }
    const std::string old(4096, 'o');
    small.Put("x.png", old);
    const std::string why = WritePictureFile(small.In("x.png"), NoisyPicture(100, 60));
    EXPECT_EQ(why, std::error_code(ENOSPC, std::generic_category()).message());
    EXPECT_TRUE(small.Read("x.png") == old)
        << "the old file is " << small.Read("x.png").size() << " bytes";
    EXPECT_EQ(small.Names(), std::vector<std::string>{"x.png"});
}

} // namespace
