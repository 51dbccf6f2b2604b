#pragma once

// A pixel's orbit by perturbation: its difference from the reference, stepped exactly or skipped
// along the approximation tables, rebased when the pixel's z comes nearer the reference's start
// than to the reference's z, and counted as Iterate counts.
//
// One loop serves both number types. In doubles it runs to the end; with numbers of their own
// exponent (views whose differences lie below doubles' range) it hands over to doubles once the
// difference has grown into their range, and doubles hand back when a rebase makes it tiny again.

#include "bla_table.h"
#include "float_exp.h"
#include "perturbation_step.h"
#include "reference_orbit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>

// Where a pixel's orbit stands.
template <class T> struct PixelState {
    int64_t M = 0; // reference index
    int64_t N = 0; // updates done: the count so far
    PixelDelta<T> Delta;
};

enum class RunEnd { Counted, SwitchType, Stopped };

// What the loop reads besides the pixel's own state; one per rendering, shared by every thread.
struct PerturbationInputs {
    const ReferenceOrbit* Orbit = nullptr;
    const BlaTable* Table = nullptr;
    int64_t CountMax = 1;    // the largest count: the limit + 1
    bool TypeSwitch = false; // the view needs ExpComplex: doubles hand back tiny differences
    const std::function<bool()>* Stop = nullptr;
    std::atomic<bool>* StopSeen = nullptr;
};

// Doubles take over once |dz| is past 2^-900: dc, which doubles hold exactly or, below 2^-1022,
// not at all, is then either exact or under 2^-122 of dz, and a step's products of dz stay
// normal or negligible. They hand back when a rebase leaves |dz| under 2^-950 (the thresholds
// apart, so that no pixel goes back and forth at every step).
inline constexpr int64_t ExpToDoubleExponent = -900;
inline constexpr double DoubleToExpPart = 0x1p-950;

namespace perturbed_detail {

inline const OrbitArrays<DoubleComplex>& PointsOf(const ReferenceOrbit& o, DoubleComplex) {
    return o.Points;
}
inline const OrbitArrays<ExpComplex>& PointsOf(const ReferenceOrbit& o, ExpComplex) {
    return o.ExpPoints;
}
inline const auto& RunsOf(const BlaTable& t, DoubleComplex) {
    return t.Runs;
}
inline const auto& RunsOf(const BlaTable& t, ExpComplex) {
    return t.ExpRuns;
}
inline DoubleComplex ToDoubles(DoubleComplex z) {
    return z;
}
inline DoubleComplex ToDoubles(const ExpComplex& z) {
    return z.ToDouble();
}
inline const DoubleComplex& ReferenceC(const ReferenceOrbit& o, DoubleComplex) {
    return o.C;
}
inline const ExpComplex& ReferenceC(const ReferenceOrbit& o, ExpComplex) {
    return o.CExp;
}

// The longest run of two or more steps that the tables allow at the pixel's index, applied;
// returns its length, or 0 when the pixel must take a single exact step.
template <class T>
int64_t Skip(const BlaTable& table, PixelState<T>& s, const T& dc, int64_t countMax) {
    const int64_t k = s.M - table.Start;
    if (k < 0 || k >= table.Indices()) {
        return 0;
    }
    const auto& runs = RunsOf(table, T{});
    const auto norm = Norm(s.Delta.Z);
    // Longer runs have radii at most the shorter ones': the first that fails ends the search.
    if constexpr (std::is_same_v<T, DoubleComplex>) {
        if (!(norm < table.FirstRadius2[static_cast<size_t>(k)])) {
            return 0;
        }
    }
    const uint32_t first = table.First[static_cast<size_t>(k)];
    const uint32_t end = table.First[static_cast<size_t>(k) + 1];
    if (end - first < 2 || !(norm < runs[first].Radius2)) {
        return 0;
    }
    uint32_t j = first;
    while (j + 1 < end && s.N + (int64_t{2} << (j - first)) <= countMax &&
           norm < runs[j + 1].Radius2) {
        ++j;
    }
    if (j == first) {
        return 0;
    }
    const auto& run = runs[j];
    s.Delta.Z = run.A * s.Delta.Z + run.B * dc;
    return int64_t{1} << (j - first);
}

template <int Type> inline bool Escaped(DoubleComplex z) {
    const double norm = Norm(z);
    return Type == 3 ? norm >= 4.0 : norm > 4.0;
}

} // namespace perturbed_detail

// A pass is one exact update or one run of the tables, tens of nanoseconds at most: polling the
// stop every so many passes sees a stop within a few milliseconds.
inline constexpr int PassesPerPoll = 1 << 16;

// Whether the rendering is to stop: asks the callback unless a stop was seen already.
inline bool StopNow(const PerturbationInputs& in) {
    if (in.StopSeen->load(std::memory_order_relaxed) || (*in.Stop && (*in.Stop)())) {
        in.StopSeen->store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

enum class PassEnd { Going, Counted, SwitchType };

// One pass of a pixel: an exact update or a run of the tables, then the escape test and, where
// the pixel's z has come nearer the start than dz is long, a rebase. Counted: s.N is the count.
// SwitchType: the difference must change number type.
template <int Type, class T>
[[gnu::always_inline]] inline PassEnd Pass(const PerturbationInputs& in, PixelState<T>& s,
                                           const T& dc) {
    using namespace perturbed_detail;
    constexpr bool InExp = std::is_same_v<T, ExpComplex>;
    const ReferenceOrbit& orbit = *in.Orbit;
    const auto& points = PointsOf(orbit, T{});
    const int64_t skipped = Skip(*in.Table, s, dc, in.CountMax);
    if (skipped == 0) {
        PerturbationStep<Type>(points, static_cast<size_t>(s.M), ReferenceC(orbit, T{}), dc,
                               s.Delta);
        ++s.M;
        ++s.N;
    } else {
        s.M += skipped;
        s.N += skipped;
    }
    const auto m = static_cast<size_t>(s.M);
    // With its own exponent dz is under 2^-900: beside Z it is nothing in doubles.
    const DoubleComplex z = InExp ? orbit.Points.Z[m] : orbit.Points.Z[m] + ToDoubles(s.Delta.Z);
    if (Escaped<Type>(z) || s.N >= in.CountMax) {
        return PassEnd::Counted;
    }
    T toStart;
    if constexpr ((Type == 0 || Type == 1) && !InExp) {
        toStart = z; // Z_0 = 0: the step back to the start is z itself
    } else {
        toStart = points.template ToStart<Type>(m) + s.Delta.Z;
    }
    if (s.M == orbit.Last() || Norm(toStart) < Norm(s.Delta.Z)) {
        if constexpr (Type == 6) {
            s.Delta.P = points.D[m - 1] + s.Delta.P;
        }
        s.Delta.Z = toStart;
        s.M = 0;
        if constexpr (!InExp) {
            if (in.TypeSwitch &&
                std::max(std::abs(s.Delta.Z.Re), std::abs(s.Delta.Z.Im)) < DoubleToExpPart) {
                return PassEnd::SwitchType;
            }
        }
    }
    if constexpr (InExp) {
        if (s.Delta.Z.E > ExpToDoubleExponent) {
            return PassEnd::SwitchType;
        }
    }
    return PassEnd::Going;
}

// Runs the pixel until its count is known (Counted, s.N is the count), its difference must
// change number type (SwitchType), or a stop was seen (Stopped).
template <int Type, class T>
RunEnd RunPerturbed(const PerturbationInputs& in, PixelState<T>& s, const T& dc) {
    for (int passes = 1;; ++passes) {
        const PassEnd end = Pass<Type>(in, s, dc);
        if (end != PassEnd::Going) {
            return end == PassEnd::Counted ? RunEnd::Counted : RunEnd::SwitchType;
        }
        if (passes == PassesPerPoll) {
            passes = 0;
            if (StopNow(in)) {
                return RunEnd::Stopped;
            }
        }
    }
}
