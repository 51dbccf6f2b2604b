#include "perturbed_lanes.h"

// The processor check stays out of the AVX2 file: it must run on any processor.
bool PerturbedLanesAvailable() {
#if defined(VORTILUX_DEEP_HAVE_AVX2)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

#if !defined(VORTILUX_DEEP_HAVE_AVX2)
// Without the AVX2 file the lanes are never asked for.
bool CountMandelLanes(const LaneRowInputs&, const double*, const double*, int, int32_t*) {
    return false;
}
#endif
