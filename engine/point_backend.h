#pragma once

// The ways of computing many point colours at once. Every back-end gives the same counts as
// Iterate, bit for bit; they differ only in speed.

#include <cstdint>

struct IterationBreak;

enum class PointBackend {
    Portable, // plain C++ lanes, on every processor
    Avx2,     // 256-bit lanes, where the processor has AVX2
    Avx512,   // 512-bit lanes, where the processor has AVX-512F
};

// Whether this build and this processor can run the back-end.
bool PointBackendAvailable(PointBackend backend);

// "portable", "avx2" or "avx512".
const char* PointBackendName(PointBackend backend);

// The fastest available back-end, decided once per process.
PointBackend BestPointBackend();

// Iteration counts of the points (xs[i], ys[i]) of formula type 0, 1, 3 or 6, each as Iterate
// would return it for a limit whose largest count is maxCount (at least 1). A back-end that is
// not available runs as Portable. False when stop, looked at now and then, gave the points up:
// the counts are then not all made.
bool CountIterations(PointBackend backend, int fractalType, const double* xs, const double* ys,
                     int32_t count, int32_t maxCount, int32_t* counts,
                     const IterationBreak* stop = nullptr);

// Whether the formula type runs in lanes; the other types call a complex function per update.
inline bool RunsInLanes(int fractalType) {
    return fractalType == 0 || fractalType == 1 || fractalType == 3 || fractalType == 6;
}
