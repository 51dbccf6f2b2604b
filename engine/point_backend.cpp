/*
 * Runs the iteration counts of many points on the lane type a caller names, as far as build and
 * processor allow. CountIterations picks the AVX-512, AVX2 or portable kernel on each call, and
 * the portable one takes whatever the other two cannot. PointBackendAvailable is the one test
 * behind both that choice and BestPointBackend, so the two agree on what can run.
 */
#include "point_backend.h"

#include "lane_kernel.h"

#include <initializer_list>

#if defined(VORTILUX_HAVE_AVX2)
#include "point_backend_avx2.h"
#include "point_backend_avx512.h"
#endif

namespace {

// Two-lane vectors of the compiler's generic vector extension, which every target supports (in
// the vector unit of the baseline processor where there is one, else lane by lane); four of
// them keep eight independent updates in flight.
struct PortableLanes {
    // Two 8-byte doubles fill the 16 bytes of V, and Set, Load, Store and Bits spell out both
    // lanes, so a change of Width must reach them all.
    static constexpr int Width = 2;
    static constexpr int Vectors = 4;
    typedef double V __attribute__((vector_size(16)));
    typedef long long M __attribute__((vector_size(16)));

    static V Set(double v) { return V{v, v}; }
    static V Load(const double* p) { return V{p[0], p[1]}; }
    static void Store(double* p, V v) {
        p[0] = v[0];
        p[1] = v[1];
    }
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    static V Mul(V a, V b) { return a * b; }
    static V Neg(V a) { return -a; }
    // A true lane becomes all ones and a false one 0; a comparison with NaN is false.
    static M Greater(V a, V b) { return a > b; }
    static M GreaterEqual(V a, V b) { return a >= b; }
    static M Or(M a, M b) { return a | b; }
    // Lane i becomes bit i: a mask of {0, -1} gives 2, and {-1, -1} gives 3.
    static unsigned Bits(M m) { return (m[0] != 0 ? 1u : 0u) | (m[1] != 0 ? 2u : 0u); }
    static V Insert(V v, int i, double value) {
        v[i] = value;
        return v;
    }
};

bool CountIterationsPortable(int fractalType, const double* xs, const double* ys, int32_t count,
                             int32_t maxCount, int32_t* counts, const IterationBreak* stop) {
    return LaneKernel<PortableLanes>::RunType(fractalType, xs, ys, count, maxCount, counts, stop);
}

} // namespace

bool PointBackendAvailable(PointBackend backend) {
    switch (backend) {
    case PointBackend::Portable:
        return true;
    // Needs both the build's macro, which also covers AVX-512, and the processor's support.
    case PointBackend::Avx2:
#if defined(VORTILUX_HAVE_AVX2)
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    case PointBackend::Avx512:
#if defined(VORTILUX_HAVE_AVX2)
        return __builtin_cpu_supports("avx512f") != 0;
#else
        return false;
#endif
    }
    return false;
}

const char* PointBackendName(PointBackend backend) {
    switch (backend) {
    case PointBackend::Portable:
        return "portable";
    case PointBackend::Avx2:
        return "avx2";
    case PointBackend::Avx512:
        return "avx512";
    }
    return "";
}

PointBackend BestPointBackend() {
    static const PointBackend best = [] {
        // Widest first, as the first available one is returned.
        for (PointBackend b : {PointBackend::Avx512, PointBackend::Avx2}) {
            if (PointBackendAvailable(b)) {
                return b;
            }
        }
        return PointBackend::Portable;
    }();
    return best;
}

bool CountIterations(PointBackend backend, int fractalType, const double* xs, const double* ys,
                     int32_t count, int32_t maxCount, int32_t* counts, const IterationBreak* stop) {
#if defined(VORTILUX_HAVE_AVX2)
    // Asked of the processor once, at the first call; later calls reuse the answers.
    static const bool hasAvx2 = PointBackendAvailable(PointBackend::Avx2);
    static const bool hasAvx512 = PointBackendAvailable(PointBackend::Avx512);
    // Without the second condition, a caller naming this back-end on a processor lacking it would
    // execute illegal instructions.
    if (backend == PointBackend::Avx512 && hasAvx512) {
        return CountIterationsAvx512(fractalType, xs, ys, count, maxCount, counts, stop);
    }
    if (backend == PointBackend::Avx2 && hasAvx2) {
        return CountIterationsAvx2(fractalType, xs, ys, count, maxCount, counts, stop);
    }
#endif
    return CountIterationsPortable(fractalType, xs, ys, count, maxCount, counts, stop);
}
