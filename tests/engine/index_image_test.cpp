#include "engine/index_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Heap blocks of an image's size, written over and given back, so that the next image of that
// size is likely to be made where they were.
void LeaveBytesBehind(std::size_t size) {
    for (int i = 0; i < 8; ++i) {
        std::unique_ptr<uint8_t, decltype(&std::free)> block(
            static_cast<uint8_t*>(std::malloc(size)), &std::free);
        ASSERT_NE(block, nullptr);
        std::memset(block.get(), 0xAB, size);
    }
}

} // namespace

// The renderer leaves pixels it never reaches (a stopped rendering) as they were made: zero.
TEST(IndexImageTest, IsZeroWhereverItIsMade) {
    for (const auto& [width, height] : {std::pair<int16_t, int16_t>{64, 64}, {640, 480}, {7, 3}}) {
        LeaveBytesBehind(std::size_t(width) * std::size_t(height));
        const IndexImage image(width, height);
        ASSERT_EQ(image.Pixels.size(), std::size_t(width) * std::size_t(height));
        EXPECT_TRUE(std::all_of(image.Pixels.begin(), image.Pixels.end(),
                                [](uint8_t index) { return index == 0; }))
            << width << "x" << height;
    }
}

TEST(IndexImageTest, CopiesKeepEveryPixel) {
    IndexImage image(5, 4);
    IndexImageSink sink(image);
    sink.FillBlock(1, 1, 3, 2, 7);
    sink.PlotPoint(4, 3, 128);
    const IndexImage copy = image;
    EXPECT_EQ(copy.Pixels, image.Pixels);
    EXPECT_EQ(copy.At(2, 1), 7);
    EXPECT_EQ(copy.At(4, 3), 128);
    EXPECT_EQ(copy.At(0, 0), 0);
}
