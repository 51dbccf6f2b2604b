#pragma once

// The AVX-512 back-end, built with its own instruction-set flags; call it only where the
// processor has AVX-512F.

#include <cstdint>

struct IterationBreak;

// False when stop gave the points up.
bool CountIterationsAvx512(int fractalType, const double* xs, const double* ys, int32_t count,
                           int32_t maxCount, int32_t* counts, const IterationBreak* stop);
