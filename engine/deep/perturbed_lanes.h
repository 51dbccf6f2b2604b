#pragma once

// "mandel" pixels in doubles four at a time (AVX2): the exact perturbation steps of four pixels
// in one vector, the reference's values gathered at each lane's own index, rebasing and the end
// of a pixel per lane, and a finished lane refilled with the row's next pixel. A lane whose
// difference the tables can take two steps or more runs its skips on its own while the other
// three wait, and comes back to the vector at its next exact step. The counts equal the
// one-pixel-at-a-time loop's exactly: the same choices and the same operations in the same
// order, without fused multiply-adds.
//
// Only plain data crosses into the AVX2 file, so nothing of the scalar loop is built twice.

#include <cstdint>

// A run of the tables as the lanes read it: A (re, im), B (re, im), the squared radius.
inline constexpr int LaneRunDoubles = 5;

struct LaneRowInputs {
    const double* Z = nullptr; // the reference's z, re and im interleaved, indices 0 to Last
    int64_t Last = 0;
    int64_t Start = 0;
    int64_t TableStart = 0;
    // At each reference index 0 to Last, the squared radius below which the tables skip two
    // steps or more (0 where they do not).
    const double* SkipRadius2 = nullptr;
    const uint32_t* First = nullptr; // the tables' runs at index k: First[k] to First[k + 1] - 1
    const double* Runs = nullptr;    // LaneRunDoubles each
    int64_t CountMax = 1;
    // Whether to stop; asked every so many vector steps.
    bool (*StopNow)(const void* context) = nullptr;
    const void* Context = nullptr;
};

// Whether this processor runs the lanes.
bool PerturbedLanesAvailable();

// The counts of n pixels whose dc are (dcRe[i], dcIm[i]), all starting at index Start with
// dz = dc; false when a stop cut it short (the counts are then not all written).
bool CountMandelLanes(const LaneRowInputs& in, const double* dcRe, const double* dcIm, int n,
                      int32_t* counts);
