// LocalAlloc and LocalFree: the block a child keeps its palette in.

#include "tests/platform/gdi_test_support.h"

#include <algorithm>
#include <cstring>

namespace {

using LocalMemoryTest = GdiTest;

TEST_F(LocalMemoryTest, ZeroInitGivesAZeroFilledBlock) {
    // A block of the same size, dirtied and freed first, so that a reused block would show.
    void* dirty = LocalAlloc(LMEM_FIXED, 4096);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xA5, 4096);
    EXPECT_EQ(LocalFree(dirty), nullptr);

    for (const std::size_t size :
         {std::size_t{1}, std::size_t{4096}, sizeof(LOGPALETTE) + 128 * sizeof(PALETTEENTRY)}) {
        auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, size));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(std::all_of(block, block + size, [](unsigned char b) { return b == 0; }))
            << size << " bytes";
        std::memset(block, 0xFF, size); // the whole block is ours to write
        EXPECT_EQ(LocalFree(block), nullptr);
    }
}

TEST_F(LocalMemoryTest, EveryBlockIsCountedUntilFreed) {
    void* first = LocalAlloc(LMEM_ZEROINIT, 16);
    void* empty = LocalAlloc(LMEM_ZEROINIT, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(empty, nullptr); // a block of no bytes is a block of its own
    EXPECT_NE(first, empty);
    EXPECT_EQ(GdiLiveCounts().LocalBlocks, Before.LocalBlocks + 2);
    EXPECT_EQ(LocalFree(first), nullptr);
    EXPECT_EQ(LocalFree(empty), nullptr);
    EXPECT_EQ(GdiLiveCounts().LocalBlocks, Before.LocalBlocks);
}

TEST_F(LocalMemoryTest, FailureSeamMakesLocalAllocReturnZero) {
    TestSeams::SetLocalAllocFailure(true);
    EXPECT_EQ(LocalAlloc(LMEM_ZEROINIT, 16), nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 0), nullptr);
    EXPECT_EQ(GdiLiveCounts().LocalBlocks, Before.LocalBlocks);
    TestSeams::SetLocalAllocFailure(false);
    void* block = LocalAlloc(LMEM_ZEROINIT, 16);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(LocalFree(block), nullptr);
}

// Only fixed blocks exist here (the pointer is the block); other kinds are refused rather
// than handed out as something they are not.
TEST_F(LocalMemoryTest, RefusesKindsOfBlockItDoesNotMake) {
    EXPECT_EQ(LocalAlloc(0x0002 /* moveable */, 16), nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_ZEROINIT | 0x0002, 16), nullptr);
}

// LocalFree hands back what it could not free.
TEST_F(LocalMemoryTest, LocalFreeOfSomethingElseFreesNothing) {
    int notABlock = 0;
    EXPECT_EQ(LocalFree(&notABlock), &notABlock);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    void* block = LocalAlloc(LMEM_ZEROINIT, 8);
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(block), block); // already freed
}

} // namespace
