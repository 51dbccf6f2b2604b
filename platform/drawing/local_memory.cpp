#include "platform/drawing/local_memory.h"

#include "platform/drawing/gdi_objects.h"
#include "platform/test_seams.h"

#include <cstdlib>
#include <new>
#include <unordered_set>

namespace {

bool LocalAllocFailure = false;

std::unordered_set<void*>& LiveBlocks() {
    static std::unordered_set<void*> blocks;
    return blocks;
}

} // namespace

void TestSeams::SetLocalAllocFailure(bool fail) {
    LocalAllocFailure = fail;
}

// Fixed blocks only: the pointer is the block. A block of no bytes is still a block of its own.
void* LocalAlloc(UINT flags, std::size_t bytes) {
    if (LocalAllocFailure || (flags & ~LMEM_ZEROINIT) != LMEM_FIXED) {
        return nullptr;
    }
    const std::size_t size = bytes == 0 ? 1 : bytes;
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
    if (block == nullptr) {
        return nullptr;
    }
    try {
        LiveBlocks().insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
    return block;
}

// Returns the block itself when it is not one LocalAlloc gave, and frees nothing.
void* LocalFree(void* block) {
    if (block == nullptr) {
        return nullptr;
    }
    if (LiveBlocks().erase(block) == 0) {
        return block;
    }
    std::free(block);
    return nullptr;
}

int LiveLocalBlocks() {
    return static_cast<int>(LiveBlocks().size());
}
