/*
 * Does complex arithmetic on pairs of MPFR numbers, each result rounded to nearest at the
 * destination's own precision, and converts finished values to the double and wide-exponent types
 * that the perturbation code computes with. The caller supplies every destination, already built
 * with its precision.
 */
#pragma once

// Complex numbers of MPFR parts, with operations that write into a given result so that an
// orbit allocates nothing per update. A result may be an operand of the part-wise operations
// (Add, Subtract, OneMinus, Copy) but not of the products.

#include "big_float.h"
#include "float_exp.h"

struct MpComplex {
    explicit MpComplex(int bits) : Re(bits), Im(bits) {}
    BigFloat Re;
    BigFloat Im;
};

inline void Copy(MpComplex& out, const MpComplex& a) {
    mpfr_set(out.Re.Get(), a.Re.Get(), MPFR_RNDN);
    mpfr_set(out.Im.Get(), a.Im.Get(), MPFR_RNDN);
}
inline void Add(MpComplex& out, const MpComplex& a, const MpComplex& b) {
    mpfr_add(out.Re.Get(), a.Re.Get(), b.Re.Get(), MPFR_RNDN);
    mpfr_add(out.Im.Get(), a.Im.Get(), b.Im.Get(), MPFR_RNDN);
}
inline void Subtract(MpComplex& out, const MpComplex& a, const MpComplex& b) {
    mpfr_sub(out.Re.Get(), a.Re.Get(), b.Re.Get(), MPFR_RNDN);
    mpfr_sub(out.Im.Get(), a.Im.Get(), b.Im.Get(), MPFR_RNDN);
}
// 1 - a.
inline void OneMinus(MpComplex& out, const MpComplex& a) {
    mpfr_ui_sub(out.Re.Get(), 1, a.Re.Get(), MPFR_RNDN);
    mpfr_neg(out.Im.Get(), a.Im.Get(), MPFR_RNDN);
}
// Each part is a sum or difference of two products rounded once, so cancellation between the
// products loses no digits to earlier roundings. The real part is written before the imaginary
// part reads a and b, hence out must be neither of them.
inline void Multiply(MpComplex& out, const MpComplex& a, const MpComplex& b) {
    mpfr_fmms(out.Re.Get(), a.Re.Get(), b.Re.Get(), a.Im.Get(), b.Im.Get(), MPFR_RNDN);
    mpfr_fmma(out.Im.Get(), a.Re.Get(), b.Im.Get(), a.Im.Get(), b.Re.Get(), MPFR_RNDN);
}
inline void Square(MpComplex& out, const MpComplex& a) {
    mpfr_fmms(out.Re.Get(), a.Re.Get(), a.Re.Get(), a.Im.Get(), a.Im.Get(), MPFR_RNDN);
    mpfr_mul(out.Im.Get(), a.Re.Get(), a.Im.Get(), MPFR_RNDN);
    // Doubling changes just the exponent, so re * im is the one rounding of this part.
    mpfr_mul_2ui(out.Im.Get(), out.Im.Get(), 1, MPFR_RNDN);
}
// re^2 + im^2.
inline void NormSquared(BigFloat& out, const MpComplex& a) {
    mpfr_fmma(out.Get(), a.Re.Get(), a.Re.Get(), a.Im.Get(), a.Im.Get(), MPFR_RNDN);
}

inline DoubleComplex ToDoubleComplex(const MpComplex& a) {
    return {a.Re.ToDouble(), a.Im.ToDouble()};
}

inline ExpComplex ToExpComplex(const MpComplex& a) {
    long er = 0;
    long ei = 0;
    const double mr = a.Re.Mantissa(er);
    const double mi = a.Im.Mantissa(ei);
    if (mr == 0 && mi == 0) {
        return {};
    }
    // A zero part has no useful exponent, so the other part's is taken; otherwise the larger one,
    // which keeps x - e at or below 0.
    const long e = mr == 0 ? ei : (mi == 0 ? er : std::max(er, ei));
    auto scaled = [e](double m, long x) {
        // With exponents -2000 and -2003, e is -2000 and the second mantissa is scaled by 2^-3. A
        // part over 1000 powers of two below the other becomes 0.
        return m == 0 || x - e < -1000 ? 0.0 : std::ldexp(m, static_cast<int>(x - e));
    };
    return ExpComplex::Of(scaled(mr, er), scaled(mi, ei), e);
}
