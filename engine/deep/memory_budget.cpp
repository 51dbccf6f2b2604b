/*
 * Turns a byte budget, either chosen or half the physical memory, into a ceiling on reference
 * updates and throws once a request exceeds it.
 */
#include "memory_budget.h"

#include <atomic>
#include <new>
#include <unistd.h>

namespace {

// 0 stands for no choice, so the machine is asked afresh.
std::atomic<int64_t> ChosenBudget{0};

int64_t HalfTheMachine() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return int64_t{1} << 32; // a machine that will not say: 4 GiB
    }
    return static_cast<int64_t>(pages) * pageSize / 2;
}

} // namespace

int64_t ReferenceBytesPerUpdate(bool wideExponents) {
    return wideExponents ? 512 : 320;
}

int64_t DeepMemoryBudget() {
    const int64_t chosen = ChosenBudget.load();
    return chosen > 0 ? chosen : HalfTheMachine();
}

void CheckReferenceMemory(int64_t updates, bool wideExponents) {
    // Dividing the budget avoids overflow in updates * bytes; 4 GiB at 320 bytes admits 13421772
    // updates.
    if (updates > DeepMemoryBudget() / ReferenceBytesPerUpdate(wideExponents)) {
        throw std::bad_alloc();
    }
}

void DeepSeams::SetMemoryBudget(int64_t bytes) {
    ChosenBudget = bytes > 0 ? bytes : 0;
}
