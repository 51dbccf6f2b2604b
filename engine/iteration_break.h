#pragma once

// A look, every so many iterations, at whether a point's computation is still wanted: a rendering
// that a key or a close has stopped gives up the point at hand rather than finish it, however
// many iterations it has left.

#include <cstdint>

struct IterationBreak {
    bool (*Due)(void* context) = nullptr; // true: give the computation up
    void* Context = nullptr;

    bool Now() const { return Due(Context); }
};

// How often a computation looks: every so many updates of a point through a complex function,
// of a point in plain double arithmetic, and steps of the lanes (each step updates every lane
// once). Each comes to a small fraction of a millisecond.
inline constexpr int32_t FunctionUpdatesPerLook = 1024;
inline constexpr int32_t PlainUpdatesPerLook = 1 << 16;
inline constexpr int64_t LaneStepsPerLook = 1 << 13;

// The count of a point whose computation was given up.
inline constexpr int32_t GivenUpCount = -1;

// The count after which an iteration that has made n updates looks next: the limit, or sooner
// when a break is to be looked at every `every` updates.
inline int32_t NextLookAt(int32_t limit, int32_t n, int32_t every, const IterationBreak* stop) {
    return stop == nullptr || limit - n <= every ? limit : n + every;
}
