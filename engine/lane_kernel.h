#pragma once

// Iteration counts of many points at once: several vectors of lanes run side by side so that the
// long dependency chain of one update never leaves the arithmetic units idle, and a lane whose
// point has finished takes the next point at once. Every lane makes Iterate's steps, from the same
// source (formula_step.h) and without contraction, so the counts are those of Iterate bit for bit.
//
// Lanes supplies a vector type V of Width doubles, a mask type M and the number of vectors in
// flight, Vectors, with:
//   Set(double), Load(const double*), Store(double*, V), Add, Sub, Mul, Neg,
//   Greater(V, V) and GreaterEqual(V, V) (ordered: false where either side is a NaN),
//   Or(M, M), Bits(M) (lane i in bit i), Insert(V, int i, double) (lane i replaced).
// Everything here, and everything of formula_step.h that it uses, depends on Lanes, so a back-end
// built with other instruction-set flags shares no compiled function with the rest.

#include "formula_step.h"
#include "iteration_break.h"

#include <cstdint>

template <class Lanes> struct LaneKernel {
    using V = typename Lanes::V;
    using M = typename Lanes::M;
    static constexpr int Width = Lanes::Width;
    static constexpr int Vectors = Lanes::Vectors;
    static constexpr int Count = Width * Vectors;
    static_assert(Count <= 32, "lane bits are held in an unsigned");

    // The formula type decoded once for a whole batch: 1, 3 and 6, else 0.
    static bool RunType(int fractalType, const double* xs, const double* ys, int32_t count,
                        int32_t maxCount, int32_t* counts, const IterationBreak* stop) {
        if (stop == nullptr) {
            return RunTypeLooking<false>(fractalType, xs, ys, count, maxCount, counts, stop);
        }
        return RunTypeLooking<true>(fractalType, xs, ys, count, maxCount, counts, stop);
    }

    template <bool Looking>
    static bool RunTypeLooking(int fractalType, const double* xs, const double* ys, int32_t count,
                               int32_t maxCount, int32_t* counts, const IterationBreak* stop) {
        switch (fractalType) {
        case 1:
            return Run<1, Looking>(xs, ys, count, maxCount, counts, stop);
        case 3:
            return Run<3, Looking>(xs, ys, count, maxCount, counts, stop);
        case 6:
            return Run<6, Looking>(xs, ys, count, maxCount, counts, stop);
        default:
            return Run<0, Looking>(xs, ys, count, maxCount, counts, stop);
        }
    }

    // Counts of the points (xs[i], ys[i]) under formula type Type (0, 1, 3 or 6); maxCount (at
    // least 1) is the count at which a point that never escapes stops. Looking, stop is looked at
    // every LaneStepsPerLook steps; false when it gave the points up: the counts are then not
    // all made.
    template <int Type, bool Looking>
    static bool Run(const double* xs, const double* ys, int32_t count, int32_t maxCount,
                    int32_t* counts, const IterationBreak* stop) {
        static_assert(Type == 0 || Type == 1 || Type == 3 || Type == 6);
        State s;
        Zs z;
        int32_t next = 0;
        // Lane l holds the result of update step - Start[l] of its point, not yet tested.
        int64_t step = 1;
        int active = 0;
        for (int k = 0; k < Vectors; ++k) {
            const V zero = Lanes::Set(0.0);
            Lanes::Store(s.X + k * Width, zero);
            Lanes::Store(s.Y + k * Width, zero);
            z.A[k] = z.B[k] = z.PA[k] = z.PB[k] = zero;
            for (int i = 0; i < Width; ++i) {
                active += Take<Type>(s, z, k, i, xs, ys, count, next, step);
            }
        }
        int64_t deadline = Deadline(s, maxCount);
        // Looking, Advance also halts at the next look, as at a deadline that no lane reaches.
        [[maybe_unused]] int64_t lookAt = step + LaneStepsPerLook;
        while (active > 0) {
            int64_t halt = deadline;
            if constexpr (Looking) {
                halt = deadline < lookAt ? deadline : lookAt;
            }
            const unsigned escaped = Advance<Type>(s, z, halt, step);
            // Advance has already made the next update of every lane; those that finished at
            // step get a new point instead.
            const int64_t finishedAt = step++;
            if constexpr (Looking) {
                if (finishedAt == lookAt) {
                    // Called through its pointer, not through an inline member that a back-end
                    // built with other flags would share with the rest.
                    if (stop->Due(stop->Context)) {
                        return false;
                    }
                    lookAt = finishedAt + LaneStepsPerLook;
                }
            }
            unsigned finished = escaped;
            const bool atDeadline = finishedAt == deadline;
            if (atDeadline) {
                for (int l = 0; l < Count; ++l) {
                    if (s.Slot[l] >= 0 && finishedAt - s.Start[l] >= maxCount) {
                        finished |= 1u << l;
                    }
                }
            }
            // A new point's deadline is the latest of all, so the earliest changes only when
            // the lane that held it finishes.
            if (Refill<Type>(s, z, finished, finishedAt, deadline, maxCount, xs, ys, count, next,
                             active, counts) ||
                atDeadline) {
                deadline = Deadline(s, maxCount);
            }
        }
        return true;
    }

private:
    static constexpr unsigned VectorBits = (1u << Width) - 1;

    // Each lane's point and bookkeeping.
    struct State {
        alignas(64) double X[Count];
        alignas(64) double Y[Count];
        int64_t Start[Count];
        int32_t Slot[Count]; // index of the lane's point, or -1 when the lane is idle
    };

    // Every lane's z = a + bi, and for "manowar" the z before the last update, pa + pb i. They
    // stay in registers from one run of Advance to the next: a new point is put into its lane
    // there, never through memory.
    struct Zs {
        V A[Vectors], B[Vectors];
        V PA[Vectors], PB[Vectors];
    };

    // The step at which the first busy lane reaches maxCount.
    static int64_t Deadline(const State& s, int32_t maxCount) {
        int64_t deadline = INT64_MAX;
        for (int l = 0; l < Count; ++l) {
            if (s.Slot[l] >= 0 && s.Start[l] + maxCount < deadline) {
                deadline = s.Start[l] + maxCount;
            }
        }
        return deadline;
    }

    // Puts the next point, if any, into lane i of vector k with its first update made; returns
    // 1 when it did. The first update is the same arithmetic as every other, one lane at a time.
    template <int Type>
    static int Take(State& s, Zs& z, int k, int i, const double* xs, const double* ys,
                    int32_t count, int32_t& next, int64_t step) {
        const int l = k * Width + i;
        double x = 0.0, y = 0.0, a = 0.0, b = 0.0, pa = 0.0, pb = 0.0;
        int taken = 0;
        if (next >= count) {
            // An idle lane runs on from zero, where every formula type stays and never escapes.
            s.Slot[l] = -1;
        } else {
            x = xs[next];
            y = ys[next];
            s.Slot[l] = next++;
            s.Start[l] = step - 1;
            using Ops = ScalarArithmetic<Lanes>;
            StartZ<Type, Ops>(x, y, a, b, pa, pb);
            UpdateZ<Type, Ops>(x, y, a * a, b * b, a, b, pa, pb);
            taken = 1;
        }
        const int o = k * Width;
        Lanes::Store(s.X + o, Lanes::Insert(Lanes::Load(s.X + o), i, x));
        Lanes::Store(s.Y + o, Lanes::Insert(Lanes::Load(s.Y + o), i, y));
        z.A[k] = Lanes::Insert(z.A[k], i, a);
        z.B[k] = Lanes::Insert(z.B[k], i, b);
        if constexpr (Type == 6) {
            z.PA[k] = Lanes::Insert(z.PA[k], i, pa);
            z.PB[k] = Lanes::Insert(z.PB[k], i, pb);
        }
        return taken;
    }

    // Records the counts of the finished lanes (lane i of vector k in bit k * Width + i) and puts
    // the next points into them; true when one of them held the earliest deadline.
    template <int Type>
    static bool Refill(State& s, Zs& z, unsigned finished, int64_t finishedAt, int64_t deadline,
                       int32_t maxCount, const double* xs, const double* ys, int32_t count,
                       int32_t& next, int& active, int32_t* counts) {
        bool earliestFinished = false;
#pragma GCC unroll 16
        for (int k = 0; k < Vectors; ++k) {
            for (unsigned bits = (finished >> (k * Width)) & VectorBits; bits != 0;
                 bits &= bits - 1) {
                const int i = __builtin_ctz(bits);
                const int l = k * Width + i;
                earliestFinished = earliestFinished || s.Start[l] + maxCount == deadline;
                counts[s.Slot[l]] = static_cast<int32_t>(finishedAt - s.Start[l]);
                active -= 1 - Take<Type>(s, z, k, i, xs, ys, count, next, finishedAt + 1);
            }
        }
        return earliestFinished;
    }

    // Tests every lane's z and makes its next update, until a lane escapes or step reaches
    // deadline; returns the lanes that escaped, lane l of vector k in bit k * Width + l. The
    // squares of a test serve the update that follows it, as in Iterate.
    template <int Type>
    static unsigned Advance(const State& s, Zs& z, int64_t deadline, int64_t& step) {
        V* a = z.A;
        V* b = z.B;
        [[maybe_unused]] V* pa = z.PA;
        [[maybe_unused]] V* pb = z.PB;
        M out[Vectors];
        for (;;) {
#pragma GCC unroll 8
            for (int k = 0; k < Vectors; ++k) {
                const int o = k * Width;
                const V x = Lanes::Load(s.X + o);
                const V y = Lanes::Load(s.Y + o);
                const V a2 = Lanes::Mul(a[k], a[k]);
                const V b2 = Lanes::Mul(b[k], b[k]);
                out[k] = Escaped<Type, Lanes>(a2, b2);
                UpdateZ<Type, Lanes>(x, y, a2, b2, a[k], b[k], pa[k], pb[k]);
            }
            M any = out[0];
            for (int k = 1; k < Vectors; ++k) {
                any = Lanes::Or(any, out[k]);
            }
            if (Lanes::Bits(any) != 0 || step == deadline) {
                break;
            }
            ++step;
        }
        unsigned escaped = 0;
        for (int k = 0; k < Vectors; ++k) {
            escaped |= Lanes::Bits(out[k]) << (k * Width);
        }
        return escaped;
    }
};
