#include "perturbed_lanes.h"

#include <immintrin.h>

namespace {

constexpr int Lanes = 4;
// Vector passes between two asks of the stop: well under a millisecond.
constexpr int PassesPerPoll = 1 << 16;

// The four lanes' states in memory, between runs of vector passes.
struct LaneBlock {
    alignas(32) double DzRe[Lanes];
    alignas(32) double DzIm[Lanes];
    alignas(32) double DcRe[Lanes];
    alignas(32) double DcIm[Lanes];
    alignas(32) int64_t M[Lanes];
    alignas(32) int64_t N[Lanes];
};

// The longest run of the tables at the lane's index, applied to its difference, as the scalar
// loop's skip chooses and applies it. The run of two steps is known to hold.
void SkipLane(const LaneRowInputs& in, LaneBlock& b, int l) {
    const auto k = static_cast<size_t>(b.M[l] - in.TableStart);
    const uint32_t first = in.First[k];
    const uint32_t end = in.First[k + 1];
    const double dzr = b.DzRe[l];
    const double dzi = b.DzIm[l];
    const double norm = dzr * dzr + dzi * dzi;
    uint32_t j = first + 1;
    while (j + 1 < end && b.N[l] + (int64_t{2} << (j - first)) <= in.CountMax &&
           norm < in.Runs[(j + 1) * LaneRunDoubles + 4]) {
        ++j;
    }
    const double* run = in.Runs + static_cast<size_t>(j) * LaneRunDoubles;
    const double dcr = b.DcRe[l];
    const double dci = b.DcIm[l];
    const double ar = run[0] * dzr - run[1] * dzi;
    const double ai = run[0] * dzi + run[1] * dzr;
    const double br = run[2] * dcr - run[3] * dci;
    const double bi = run[2] * dci + run[3] * dcr;
    b.DzRe[l] = ar + br;
    b.DzIm[l] = ai + bi;
    const int64_t length = int64_t{1} << (j - first);
    b.M[l] += length;
    b.N[l] += length;
}

// Lane l's passes while the tables skip, one after the other as the scalar loop takes them:
// each a run of the tables, the escape test and the rebase. True when the lane is counted.
// It gives the lane back to the vector, which asks the stop, once polls reaches PassesPerPoll.
bool SkipPasses(const LaneRowInputs& in, LaneBlock& b, int l, int& polls) {
    for (;;) {
        ++polls;
        SkipLane(in, b, l);
        const double* z = in.Z + 2 * b.M[l];
        const double pr = z[0] + b.DzRe[l];
        const double pi = z[1] + b.DzIm[l];
        const double pNorm = pr * pr + pi * pi;
        if (pNorm > 4.0 || b.N[l] >= in.CountMax) {
            return true;
        }
        const double dzNorm = b.DzRe[l] * b.DzRe[l] + b.DzIm[l] * b.DzIm[l];
        if (b.M[l] == in.Last || pNorm < dzNorm) {
            b.DzRe[l] = pr;
            b.DzIm[l] = pi;
            b.M[l] = 0;
        }
        const double norm = b.DzRe[l] * b.DzRe[l] + b.DzIm[l] * b.DzIm[l];
        if (!(norm < in.SkipRadius2[b.M[l]]) || b.N[l] + 2 > in.CountMax ||
            polls >= PassesPerPoll) {
            return false;
        }
    }
}

// The lanes' reference indices, kept in plain registers: the loads that depend on them start
// without a trip through a vector.
struct Indices {
    int64_t At[Lanes];
};

// The reference's z at the four lanes' indices, (re, im) pairs read one by one: faster than a
// gather on our processors.
struct ZAt {
    __m256d Re;
    __m256d Im;
};

ZAt LoadZ(const double* z, const Indices& m) {
    const __m256d z02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(z + 2 * m.At[0])),
                                             _mm_loadu_pd(z + 2 * m.At[2]), 1);
    const __m256d z13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(z + 2 * m.At[1])),
                                             _mm_loadu_pd(z + 2 * m.At[3]), 1);
    return {_mm256_unpacklo_pd(z02, z13), _mm256_unpackhi_pd(z02, z13)};
}

__m256i VectorOf(const Indices& m) {
    return _mm256_set_epi64x(m.At[3], m.At[2], m.At[1], m.At[0]);
}

class LaneRun {
public:
    LaneRun(const LaneRowInputs& in, const double* dcRe, const double* dcIm, int n, int32_t* counts)
        : In(in), DcRe(dcRe), DcIm(dcIm), Count(n), Counts(counts) {
        for (int l = 0; l < Lanes; ++l) {
            Pixel[l] = -1;
            Refill(l);
        }
    }

    bool Run() {
        while (Active > 0) {
            const unsigned done = PassUntilCounted();
            if (Stopped) {
                return false;
            }
            for (int l = 0; l < Lanes; ++l) {
                if ((done >> l & 1) != 0) {
                    Counts[Pixel[l]] = static_cast<int32_t>(Block.N[l]);
                    Refill(l);
                }
            }
        }
        return true;
    }

private:
    // Lane l takes the row's next pixel, or none when the row is done.
    void Refill(int l) {
        if (Pixel[l] >= 0) {
            --Active;
        }
        // An empty lane steps from the start with dz = 0 like a pixel, and is never read.
        double dcr = 0;
        double dci = 0;
        Pixel[l] = -1;
        if (Next < Count) {
            dcr = DcRe[Next];
            dci = DcIm[Next];
            Pixel[l] = Next;
            ++Next;
            ++Active;
        }
        Block.M[l] = In.Start;
        Block.N[l] = 0;
        Block.DzRe[l] = dcr;
        Block.DzIm[l] = dci;
        Block.DcRe[l] = dcr;
        Block.DcIm[l] = dci;
    }

    unsigned ActiveMask() const {
        unsigned m = 0;
        for (unsigned l = 0; l < unsigned{Lanes}; ++l) {
            if (Pixel[l] >= 0) {
                m |= 1u << l;
            }
        }
        return m;
    }

    unsigned PassUntilCounted();
    unsigned TestAndRebase(__m256d skips, unsigned active, __m256d& dzr, __m256d& dzi,
                           __m256d& norm, __m256i n, Indices& m, __m256i& vm, ZAt& next) const;
    unsigned TakeSkips(__m256d skips, __m256d nr, __m256d ni, __m256d& dzr, __m256d& dzi,
                       __m256i& n, Indices& m);

    const LaneRowInputs& In;
    const double* DcRe;
    const double* DcIm;
    int Count;
    int32_t* Counts;
    LaneBlock Block{};
    int Pixel[Lanes] = {}; // the lane's pixel, -1 for none
    int Next = 0;
    int Active = 0;
    int Polls = 0;
    bool Stopped = false;
};

// The pass of a vector where some lanes skip: those run their skips on their own, from their
// state before the step; the others take the step. Returns the skipping lanes now counted.
unsigned LaneRun::TakeSkips(__m256d skips, __m256d nr, __m256d ni, __m256d& dzr, __m256d& dzi,
                            __m256i& n, Indices& m) {
    const unsigned skipping = static_cast<unsigned>(_mm256_movemask_pd(skips));
    _mm256_store_pd(Block.DzRe, _mm256_blendv_pd(nr, dzr, skips));
    _mm256_store_pd(Block.DzIm, _mm256_blendv_pd(ni, dzi, skips));
    const __m256i stepped = _mm256_andnot_si256(_mm256_castpd_si256(skips), _mm256_set1_epi64x(1));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Block.N), _mm256_add_epi64(n, stepped));
    unsigned counted = 0;
    for (int l = 0; l < Lanes; ++l) {
        Block.M[l] = m.At[l];
        if ((skipping >> l & 1) == 0) {
            ++Block.M[l];
        } else if (SkipPasses(In, Block, l, Polls)) {
            counted |= 1u << l;
        }
        m.At[l] = Block.M[l];
    }
    dzr = _mm256_load_pd(Block.DzRe);
    dzi = _mm256_load_pd(Block.DzIm);
    n = _mm256_load_si256(reinterpret_cast<const __m256i*>(Block.N));
    return counted;
}

// The escape test and the rebase of the lanes that took the exact step; returns those counted.
// next holds the reference's z at the lanes' indices, and after a rebase at their new ones.
unsigned LaneRun::TestAndRebase(__m256d skips, unsigned active, __m256d& dzr, __m256d& dzi,
                                __m256d& norm, __m256i n, Indices& m, __m256i& vm,
                                ZAt& next) const {
    const __m256d pr = _mm256_add_pd(next.Re, dzr);
    const __m256d pi = _mm256_add_pd(next.Im, dzi);
    const __m256d pNorm = _mm256_add_pd(_mm256_mul_pd(pr, pr), _mm256_mul_pd(pi, pi));
    const __m256d counted = _mm256_or_pd(
        _mm256_cmp_pd(pNorm, _mm256_set1_pd(4.0), _CMP_GT_OQ),
        _mm256_castsi256_pd(_mm256_cmpgt_epi64(n, _mm256_set1_epi64x(In.CountMax - 1))));
    const auto skipping = static_cast<unsigned>(_mm256_movemask_pd(skips));
    const unsigned done = static_cast<unsigned>(_mm256_movemask_pd(counted)) & active & ~skipping;
    // Nearer the start (0) than the difference is long, or at the reference's end: rebase.
    norm = _mm256_add_pd(_mm256_mul_pd(dzr, dzr), _mm256_mul_pd(dzi, dzi));
    const __m256i atLast = _mm256_cmpeq_epi64(vm, _mm256_set1_epi64x(In.Last));
    const __m256d rebase = _mm256_andnot_pd(
        skips, _mm256_or_pd(_mm256_cmp_pd(pNorm, norm, _CMP_LT_OQ), _mm256_castsi256_pd(atLast)));
    // A branch, not a select: rebases are rare, and the next pass need not wait for this one's
    // tests.
    const auto rebased = static_cast<unsigned>(_mm256_movemask_pd(rebase));
    if (rebased != 0) [[unlikely]] {
        dzr = _mm256_blendv_pd(dzr, pr, rebase);
        dzi = _mm256_blendv_pd(dzi, pi, rebase);
        norm = _mm256_blendv_pd(norm, pNorm, rebase);
        for (int l = 0; l < Lanes; ++l) {
            m.At[l] = (rebased >> l & 1) != 0 ? 0 : m.At[l];
        }
        vm = VectorOf(m);
        next = LoadZ(In.Z, m);
    }
    return done;
}

// Passes of the four lanes until one or more are counted; returns those lanes, with every
// lane's state back in Block. A pass is the scalar loop's: a run of the tables where they skip,
// else an exact step; then the escape test and the rebase.
unsigned LaneRun::PassUntilCounted() {
    const unsigned active = ActiveMask();
    const __m256d activeLanes = _mm256_castsi256_pd(
        _mm256_set_epi64x(-int64_t{(active >> 3 & 1) != 0}, -int64_t{(active >> 2 & 1) != 0},
                          -int64_t{(active >> 1 & 1) != 0}, -int64_t{(active & 1) != 0}));
    __m256d dzr = _mm256_load_pd(Block.DzRe);
    __m256d dzi = _mm256_load_pd(Block.DzIm);
    const __m256d dcr = _mm256_load_pd(Block.DcRe);
    const __m256d dci = _mm256_load_pd(Block.DcIm);
    Indices m{{Block.M[0], Block.M[1], Block.M[2], Block.M[3]}};
    __m256i n = _mm256_load_si256(reinterpret_cast<const __m256i*>(Block.N));
    const __m256i one = _mm256_set1_epi64x(1);
    // A skip of two steps must stay within the largest count: n + 2 <= CountMax.
    const __m256i skipLast = _mm256_set1_epi64x(In.CountMax - 2);
    const double* radii = In.SkipRadius2;
    // The indices again in a vector, for the test of the reference's end.
    __m256i vm = VectorOf(m);
    // The reference's z at the lanes' indices: the escape test after a step reads it, and the
    // next step uses it unless a rebase moved the lane.
    ZAt z = LoadZ(In.Z, m);
    // |dz|^2, which the test of one pass and the skip of the next both read.
    __m256d norm = _mm256_add_pd(_mm256_mul_pd(dzr, dzr), _mm256_mul_pd(dzi, dzi));
    unsigned done = 0;
    while (done == 0) {
        const __m256d radius2 =
            _mm256_set_pd(radii[m.At[3]], radii[m.At[2]], radii[m.At[1]], radii[m.At[0]]);
        const __m256d skips = _mm256_and_pd(
            activeLanes, _mm256_andnot_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(n, skipLast)),
                                          _mm256_cmp_pd(norm, radius2, _CMP_LT_OQ)));
        const unsigned skipping = static_cast<unsigned>(_mm256_movemask_pd(skips));
        unsigned skipDone = 0;
        // dz' = (2Z + dz) dz + dc, as the scalar step orders it.
        const __m256d ar = _mm256_add_pd(_mm256_add_pd(z.Re, z.Re), dzr);
        const __m256d ai = _mm256_add_pd(_mm256_add_pd(z.Im, z.Im), dzi);
        const __m256d nr =
            _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(ar, dzr), _mm256_mul_pd(ai, dzi)), dcr);
        const __m256d ni =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ar, dzi), _mm256_mul_pd(ai, dzr)), dci);
        if (skipping == 0) {
            dzr = nr;
            dzi = ni;
            for (int64_t& at : m.At) {
                ++at;
            }
            n = _mm256_add_epi64(n, one);
            vm = _mm256_add_epi64(vm, one);
        } else {
            skipDone = TakeSkips(skips, nr, ni, dzr, dzi, n, m);
            vm = VectorOf(m);
        }
        z = LoadZ(In.Z, m);
        done = TestAndRebase(skips, active, dzr, dzi, norm, n, m, vm, z) | skipDone;
        if (++Polls >= PassesPerPoll) {
            Polls = 0;
            if (In.StopNow(In.Context)) {
                Stopped = true;
                break;
            }
        }
    }
    _mm256_store_pd(Block.DzRe, dzr);
    _mm256_store_pd(Block.DzIm, dzi);
    for (int l = 0; l < Lanes; ++l) {
        Block.M[l] = m.At[l];
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(Block.N), n);
    return done;
}

} // namespace

bool CountMandelLanes(const LaneRowInputs& in, const double* dcRe, const double* dcIm, int n,
                      int32_t* counts) {
    LaneRun run(in, dcRe, dcIm, n, counts);
    return run.Run();
}
