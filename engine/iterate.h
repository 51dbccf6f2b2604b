#pragma once

#include "complex.h"
#include "complex_function.h"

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
// The operation order fixes the rounding, so it is written out step by step.
template <int Type>
inline int32_t IterateType(double x, double y, int32_t maxIterations, ComplexFunction f) {
    const int32_t limit = CountLimit(maxIterations);
    int32_t n = 0;
    if constexpr (Type == 0 || Type == 1 || Type == 6) {
        double a = x;
        double b = y;
        double a2 = a * a; // squares shared between an escape test and the next update
        double b2 = b * b;
        [[maybe_unused]] double pa = x;
        [[maybe_unused]] double pb = y;
        for (;;) {
            if constexpr (Type == 0) {
                const double t = a2 - b2;
                b = y + (2.0 * a) * b;
                a = x + t;
            } else if constexpr (Type == 1) {
                const double r1 = a2 - b2;
                const double i1 = (2.0 * a) * b;
                const double r2 = r1 * r1 - i1 * i1;
                const double i2 = (2.0 * r1) * i1;
                a = x + r2;
                b = y + i2;
            } else {
                const double re = (x + pa) + (a2 - b2);
                const double im = (y + pb) + (2.0 * a) * b;
                pa = a;
                pb = b;
                a = re;
                b = im;
            }
            ++n;
            a2 = a * a;
            b2 = b * b;
            if (a2 + b2 > 4.0) {
                return n;
            }
            if (n > limit) {
                return n;
            }
        }
    } else {
        const Complex c{x, y};
        Complex z = Type == 3 ? Complex{0.5, 0.0} : c;
        for (;;) {
            if constexpr (Type == 2) {
                const Complex w = f(z);
                z = c * w;
            } else if constexpr (Type == 3) {
                const Complex q = z * z;
                const Complex w{1.0 - q.re, -q.im};
                const Complex t = c * z;
                z = t * w;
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
            if (n > limit) {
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
