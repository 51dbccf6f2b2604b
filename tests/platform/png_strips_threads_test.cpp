// A picture's PNG deflated in strips on several threads: the bytes of one thread whatever the
// number of threads, and whichever of them the system refuses; written into a file strip by
// strip, the same bytes, and a file that stops taking them leaves no thread working.

#include "engine/worker_threads.h"
#include "platform/atomic_file.h"
#include "platform/picture_file.h"
#include "tests/platform/picture_samples.h"
#include "tests/platform/scratch_folder.h"

#include <cerrno>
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

// The picture written into a new file on the given threads or crew; the file's bytes, or empty
// when the writing failed.
std::string Written(const Picture& picture, int threads, WorkerCrew* crew,
                    PictureWritten expected = PictureWritten::Whole) {
    ScratchFolder folder;
    AtomicFile file(folder.In("x.png"));
    EXPECT_TRUE(folder.Made() && file.Open()) << file.Error();
    EXPECT_EQ(WritePicture(picture, file, threads, crew), expected);
    if (expected != PictureWritten::Whole) {
        return {};
    }
    EXPECT_TRUE(file.Finish()) << file.Error();
    EXPECT_EQ(ReplaceFiles({&file}), nullptr);
    return folder.Read("x.png");
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(PngStripsThreadsIntoAFile, GiveTheBytesInMemory) {
    const Picture picture = LargePicture();
    const std::string inMemory = AsText(Encoded(picture, 1));
    for (int threads : {1, 3, 16}) {
        EXPECT_TRUE(Written(picture, threads, nullptr) == inMemory) << threads << " threads";
    }
    const int64_t startedBefore = CountWorkerThreads().Started;
    WorkerCrew crew(4);
    EXPECT_TRUE(Written(picture, 4, &crew) == inMemory) << "on a crew";
    EXPECT_TRUE(Written(picture, 4, &crew) == inMemory) << "on the crew again";
    EXPECT_EQ(CountWorkerThreads().Started - startedBefore, 4);
}

// Of the file's writes (the chunks before the pixels, the image data's start, its sixteen
// strips, its end, its length and the last chunk), the first, the start, a strip, the last
// strip and the length fail: the writing says so, no strip is left deflating, and the crew
// serves the next picture.
TEST(PngStripsThreadsIntoAFile, StopWhereTheFileFailsWithNoThreadLeftWorking) {
    const Picture picture = LargePicture();
    const std::string inMemory = AsText(Encoded(picture, 1));
    WorkerCrew crew(4);
    // A crew's thread counts as running once it has begun to wait for work.
    crew.Start([](int) {});
    crew.Wait();
    for (const int64_t failing : {1, 2, 7, 18, 20}) {
        SCOPED_TRACE("write " + std::to_string(failing) + " failing");
        for (WorkerCrew* on : {static_cast<WorkerCrew*>(nullptr), &crew}) {
            int64_t writes = 0;
            AtomicFileSeams::SetCallHook([&writes, failing](AtomicFileSeams::Call call, int64_t) {
                return call == AtomicFileSeams::Call::Write && ++writes == failing ? EIO : 0;
            });
            Written(picture, 8, on, PictureWritten::FileFailed);
            AtomicFileSeams::SetCallHook({});
            EXPECT_EQ(writes, failing) << "the writing went on after a failed write";
            EXPECT_EQ(CountWorkerThreads().Live, crew.Size()) << "threads of its own left running";
        }
        EXPECT_TRUE(Written(picture, 4, &crew) == inMemory) << "the crew after the failure";
    }
}

} // namespace
