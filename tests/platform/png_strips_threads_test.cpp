// A picture's PNG deflated in strips on several threads: the bytes of one thread whatever the
// number of threads, and whichever of them the system refuses.

#include "engine/worker_threads.h"
#include "platform/picture_file.h"
#include "tests/platform/picture_samples.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Sixteen strips of sixteen rows: runs that deflate well beside noise that does not.
Picture LargePicture() {
    Picture picture = SamplePicture();
    picture.Indices = IndexImage(301, 256);
    std::mt19937 noise(11);
    for (std::size_t i = 0; i < picture.Indices.Pixels.size(); ++i) {
        const std::size_t x = i % 301;
        picture.Indices.Pixels[i] = static_cast<uint8_t>(
            x < 150 ? (i / 301 / 7 + x / 40) % FractalPaletteSize : noise() % FractalPaletteSize);
    }
    return picture;
}

std::vector<uint8_t> Encoded(const Picture& picture, int threads) {
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePicture(picture, png, threads));
    return png;
}

TEST(PngStripsThreads, GiveTheBytesOfOneThread) {
    const Picture picture = LargePicture();
    const std::vector<uint8_t> one = Encoded(picture, 1);
    const PictureReading reading = ReadPictureBytes(one.data(), one.size());
    ASSERT_TRUE(reading.Read) << reading.Error;
    ASSERT_EQ(reading.Read->Indices.Pixels, picture.Indices.Pixels);
    for (int threads : {2, 3, 7, 16, 64}) {
        EXPECT_TRUE(Encoded(picture, threads) == one) << threads << " threads";
    }
}

// Eight threads are this one and seven attempts: the first, a middle or the last refused.
TEST(PngStripsThreadsRefused, GiveTheBytesOfOneThread) {
    const Picture picture = LargePicture();
    const std::vector<uint8_t> one = Encoded(picture, 1);
    for (const int64_t refused : {1, 4, 7}) {
        SCOPED_TRACE("attempt " + std::to_string(refused) + " refused");
        const int64_t startedBefore = CountWorkerThreads().Started;
        ThreadSeams::RefuseThreadStart(refused);
        const std::vector<uint8_t> png = Encoded(picture, 8);
        const int64_t attempts = ThreadSeams::ThreadStartAttempts();
        ThreadSeams::RefuseThreadStart(0);
        EXPECT_EQ(attempts, refused);
        EXPECT_EQ(CountWorkerThreads().Started - startedBefore, refused - 1);
        EXPECT_EQ(CountWorkerThreads().Live, 0);
        EXPECT_TRUE(png == one) << "the bytes differ from one thread's";
    }
}

} // namespace
