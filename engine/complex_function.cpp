#include "complex_function.h"

#include <cmath>
#include <complex>
#include <numbers>

// Every function runs without traps: infinities and NaNs come out as values and flow on.

namespace {

using Standard = std::complex<double>;

Standard ToStandard(Complex z) {
    return {z.re, z.im};
}
Complex FromStandard(Standard z) {
    return {z.real(), z.imag()};
}

// |z| as the square root of re^2 + im^2, deliberately not hypot: a square that overflows
// makes |z| infinite, one that underflows makes it 0.
double Modulus(Complex z) {
    return std::sqrt(z.re * z.re + z.im * z.im);
}

// atan2(im, re) in (-pi, pi]. On the real axis the sign of a zero imaginary part is ignored, so
// a negative real number has the argument +pi whether its imaginary part is +0 or -0 (atan2
// would give -pi for -0), and the origin, with either sign on either part, has the argument 0.
double Arg(Complex z) {
    if (z.im == 0.0) {
        if (z.re < 0.0) {
            return std::numbers::pi;
        }
        if (z.re >= 0.0) {
            return 0.0;
        }
    }
    return std::atan2(z.im, z.re);
}

Complex Sin(Complex z) {
    return FromStandard(std::sin(ToStandard(z)));
}
Complex Sinh(Complex z) {
    return FromStandard(std::sinh(ToStandard(z)));
}
Complex Cos(Complex z) {
    return FromStandard(std::cos(ToStandard(z)));
}
Complex Cosh(Complex z) {
    return FromStandard(std::cosh(ToStandard(z)));
}
Complex Tan(Complex z) {
    return FromStandard(std::tan(ToStandard(z)));
}
Complex Tanh(Complex z) {
    return FromStandard(std::tanh(ToStandard(z)));
}
Complex Cotan(Complex z) {
    return Reciprocal(Tan(z));
}
Complex Cotanh(Complex z) {
    return Reciprocal(Tanh(z));
}
Complex Exp(Complex z) {
    return FromStandard(std::exp(ToStandard(z)));
}

Complex Log(Complex z) {
    return {std::log(Modulus(z)), Arg(z)};
}

// The principal square root, not the square.
Complex Sqr(Complex z) {
    const double root = std::sqrt(Modulus(z));
    const double half = Arg(z) / 2.0;
    return {root * std::cos(half), root * std::sin(half)};
}

Complex Recip(Complex z) {
    return Reciprocal(z);
}
Complex Ident(Complex z) {
    return z;
}

} // namespace

Complex Reciprocal(Complex w) {
    const double norm = w.re * w.re + w.im * w.im;
    return {w.re / norm, -w.im / norm};
}

constexpr ComplexFunction FunctionTable[FunctionCount] = {
    Sin, Sinh, Cos, Cosh, Tan, Tanh, Cotan, Cotanh, Exp, Log, Sqr, Recip, Ident};

constinit ComplexFunction CurrentFunction = FunctionTable[0];
