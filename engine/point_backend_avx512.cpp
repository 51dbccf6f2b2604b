#include "point_backend_avx512.h"

#include "lane_kernel.h"

#include <immintrin.h>

namespace {

// Four vectors of eight lanes, the most that the lane bits hold; on a processor with full-width
// 512-bit units, nearly twice the updates of the AVX2 lanes in the same time.
struct Avx512Lanes {
    using V = __m512d;
    using M = __mmask8;
    static constexpr int Width = 8;
    static constexpr int Vectors = 4;

    // A constant the compiler cannot see: it would make 2 * a into a + a, moving a product off
    // the multipliers onto the adders, which the escape test already keeps the busier.
    static V Set(double v) {
        V r = _mm512_set1_pd(v);
        asm("" : "+v"(r));
        return r;
    }
    static V Load(const double* p) { return _mm512_load_pd(p); }
    static void Store(double* p, V v) { _mm512_store_pd(p, v); }
    static V Add(V a, V b) { return _mm512_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V Neg(V a) {
        const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
        return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), sign));
    }
    static M Greater(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static M GreaterEqual(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    static M Or(M a, M b) { return static_cast<M>(a | b); }
    static unsigned Bits(M m) { return m; }
    static V Insert(V v, int i, double value) {
        return _mm512_mask_broadcastsd_pd(v, static_cast<M>(1u << i), _mm_set_sd(value));
    }
};

} // namespace

bool CountIterationsAvx512(int fractalType, const double* xs, const double* ys, int32_t count,
                           int32_t maxCount, int32_t* counts, const IterationBreak* stop) {
    return LaneKernel<Avx512Lanes>::RunType(fractalType, xs, ys, count, maxCount, counts, stop);
}
