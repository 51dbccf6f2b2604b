#include "point_backend_avx2.h"

#include "lane_kernel.h"

#include <immintrin.h>

namespace {

// Four vectors of four lanes: enough updates in flight to cover the latency of one, while z of
// all four still fits the sixteen registers (three or five vectors measure slower).
struct Avx2Lanes {
    using V = __m256d;
    using M = __m256d;
    static constexpr int Width = 4;
    static constexpr int Vectors = 4;

    // A constant the compiler cannot see: it would make 2 * a into a + a, moving a product off
    // the multipliers onto the adders, which the escape test already keeps the busier.
    static V Set(double v) {
        V r = _mm256_set1_pd(v);
        asm("" : "+x"(r));
        return r;
    }
    static V Load(const double* p) { return _mm256_load_pd(p); }
    static void Store(double* p, V v) { _mm256_store_pd(p, v); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V Neg(V a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
    static M Greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static M GreaterEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static M Or(M a, M b) { return _mm256_or_pd(a, b); }
    static unsigned Bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
    static V Insert(V v, int i, double value) {
        const __m256i lane =
            _mm256_cmpeq_epi64(_mm256_set1_epi64x(i), _mm256_setr_epi64x(0, 1, 2, 3));
        return _mm256_blendv_pd(v, _mm256_set1_pd(value), _mm256_castsi256_pd(lane));
    }
};

} // namespace

bool CountIterationsAvx2(int fractalType, const double* xs, const double* ys, int32_t count,
                         int32_t maxCount, int32_t* counts, const IterationBreak* stop) {
    return LaneKernel<Avx2Lanes>::RunType(fractalType, xs, ys, count, maxCount, counts, stop);
}
