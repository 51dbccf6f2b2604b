#pragma once

// The thirteen complex functions in multiple precision, in FunctionTable's order, with the
// engine's conventions: arg z = atan2(im, re) in (-pi, pi] with a real z's sign of zero ignored
// (a negative real has +pi, zero has 0), |z| = sqrt(re^2 + im^2), 1 / w = (w.re / |w|^2) +
// (-w.im / |w|^2) i, "sqr" the principal square root.

#include "mp_complex.h"

// The temporaries of one thread's function calls, at one precision.
class MpFunctions {
public:
    explicit MpFunctions(int bits);

    // out = FunctionTable[index](z); out must not be z.
    void Apply(int index, MpComplex& out, const MpComplex& z);
    // out = e^z; out must not be z.
    void Exp(MpComplex& out, const MpComplex& z);

private:
    void SinCos(const MpComplex& z, bool hyperbolic, bool cosine, MpComplex& out);
    void Tan(const MpComplex& z, bool hyperbolic, MpComplex& out);
    void Reciprocal(MpComplex& w);
    void Arg(BigFloat& out, const MpComplex& z);
    void Log(const MpComplex& z, MpComplex& out);
    void SquareRoot(const MpComplex& z, MpComplex& out);

    BigFloat S, C, Sh, Ch, T, U, Denominator;
};
