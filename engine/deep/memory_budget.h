#pragma once

// How much memory a deep rendering's reference orbit and approximation tables may take. They
// hold a few hundred bytes for every update of the reference, so a large limit on a view whose
// reference never escapes (inside the set) would ask for more than the machine has: past the
// budget the orbit is given up as memory that could not be had (std::bad_alloc), which the
// program reports as such, before the system runs short.

#include <cstdint>

// The bytes an orbit and its tables take for each update kept, with wide exponents or without
// (the most measured at limits of a million, with some to spare).
int64_t ReferenceBytesPerUpdate(bool wideExponents);

// Half the machine's memory, or what DeepSeams::SetMemoryBudget chose.
int64_t DeepMemoryBudget();

// Throws std::bad_alloc when updates kept would take more than the budget.
void CheckReferenceMemory(int64_t updates, bool wideExponents);

namespace DeepSeams {
// bytes > 0: the budget from now on; 0: half the machine's memory again.
void SetMemoryBudget(int64_t bytes);
} // namespace DeepSeams
