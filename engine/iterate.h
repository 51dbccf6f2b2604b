#pragma once

#include "complex.h"
#include "complex_function.h"
#include "formula_step.h"
#include "iteration_break.h"

#include <cstdint>

inline constexpr int FractalTypeCount = 7;

inline constexpr const char* FractalTypeNames[FractalTypeCount] = {
    "mandel", "mandel4", "mandelfn", "mandellambda", "madelfn+exp", "manfn+zsqrd", "manowar"};

// What Iterate reads of the rendering child.
struct FormulaSettings {
    int16_t FractalType = 0;
    int32_t MaxIterations = 100;
    ComplexFunction Function = nullptr; // used by types 2, 4 and 5 only
};

// Iterate stops once the count exceeds this: maxIterations itself, except that the largest
// 32-bit limit leaves room for the count, which would otherwise wrap and never stop. A point
// that never escapes then returns INT32_MAX, which reaches the limit all the same.
inline constexpr int32_t CountLimit(int32_t maxIterations) {
    return maxIterations < INT32_MAX ? maxIterations : INT32_MAX - 1;
}

// One formula type, decoded at compile time. Returns the number of the first update after which
// the escape test holds, at most max(maxIterations, 0) + 1 (INT32_MAX for the largest limit).
// Looking, it also looks at stop every so many updates and returns GivenUpCount when stop gives
// the point up; not looking, the loop has nothing to do with stops.
// The types that run in lanes share their steps with the lane kernel (formula_step.h); the
// operation order fixes the rounding, so the others are written out step by step too.
template <int Type, bool Looking = false>
inline int32_t IterateType(double x, double y, int32_t maxIterations, ComplexFunction f,
                           const IterationBreak* stop = nullptr) {
    const int32_t limit = CountLimit(maxIterations);
    constexpr bool plain = Type == 0 || Type == 1 || Type == 3 || Type == 6;
    constexpr int32_t every = plain ? PlainUpdatesPerLook : FunctionUpdatesPerLook;
    // Looking, the loop leaves its arithmetic only past `until`: the limit, or the next look.
    [[maybe_unused]] int32_t until = Looking ? NextLookAt(limit, 0, every, stop) : limit;
    int32_t n = 0;
    if constexpr (plain) {
        using Ops = ScalarArithmetic<>;
        double a, b, pa, pb;
        StartZ<Type, Ops>(x, y, a, b, pa, pb);
        double a2 = a * a; // squares shared between an escape test and the next update
        double b2 = b * b;
        for (;;) {
            UpdateZ<Type, Ops>(x, y, a2, b2, a, b, pa, pb);
            ++n;
            a2 = a * a;
            b2 = b * b;
            if (Escaped<Type, Ops>(a2, b2)) {
                return n;
            }
            if constexpr (Looking) {
                if (n > until) {
                    if (n > limit) {
                        return n;
                    }
                    if (stop->Now()) {
                        return GivenUpCount;
                    }
                    until = NextLookAt(limit, n, every, stop);
                }
            } else if (n > limit) {
                return n;
            }
        }
    } else {
        const Complex c{x, y};
        Complex z = c;
        for (;;) {
            if constexpr (Type == 2) {
                const Complex w = f(z);
                z = c * w;
            } else if constexpr (Type == 4) {
                const Complex w = f(z);
                const Complex e = FunctionTable[8](z);
                const Complex s = e + c;
                z = s + w;
            } else {
                const Complex w = f(z);
                const Complex q = z * z;
                const Complex s = q + c;
                z = s + w;
            }
            ++n;
            if (NormSquared(z) >= 4.0) {
                return n;
            }
            if constexpr (Looking) {
                if (n > until) {
                    if (n > limit) {
                        return n;
                    }
                    if (stop->Now()) {
                        return GivenUpCount;
                    }
                    until = NextLookAt(limit, n, every, stop);
                }
            } else if (n > limit) {
                return n;
            }
        }
    }
}

// The count of the point c = x + yi under the formula type of the settings.
inline int32_t Iterate(const FormulaSettings& formula, double x, double y) {
    const int32_t max = formula.MaxIterations;
    const ComplexFunction f = formula.Function;
    switch (formula.FractalType) {
    case 1:
        return IterateType<1>(x, y, max, f);
    case 2:
        return IterateType<2>(x, y, max, f);
    case 3:
        return IterateType<3>(x, y, max, f);
    case 4:
        return IterateType<4>(x, y, max, f);
    case 5:
        return IterateType<5>(x, y, max, f);
    case 6:
        return IterateType<6>(x, y, max, f);
    default:
        return IterateType<0>(x, y, max, f);
    }
}

// Iterate, looking at stop now and then: GivenUpCount when stop gives the point up.
inline int32_t IterateUnlessStopped(const FormulaSettings& formula, double x, double y,
                                    const IterationBreak* stop) {
    const int32_t max = formula.MaxIterations;
    const ComplexFunction f = formula.Function;
    switch (formula.FractalType) {
    case 1:
        return IterateType<1, true>(x, y, max, f, stop);
    case 2:
        return IterateType<2, true>(x, y, max, f, stop);
    case 3:
        return IterateType<3, true>(x, y, max, f, stop);
    case 4:
        return IterateType<4, true>(x, y, max, f, stop);
    case 5:
        return IterateType<5, true>(x, y, max, f, stop);
    case 6:
        return IterateType<6, true>(x, y, max, f, stop);
    default:
        return IterateType<0, true>(x, y, max, f, stop);
    }
}
