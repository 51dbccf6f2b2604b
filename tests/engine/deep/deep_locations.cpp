/*
 * Computes points of the complex plane, to as many bits as the caller asks for, for deep test
 * views to be built around. Some are exact doubles, one is a closed form evaluated in MPFR, some
 * are read from decimal text, and one is a root refined by Newton's method, which carries an orbit
 * and its derivative in c together.
 */
#include "tests/engine/deep/deep_locations.h"

#include "engine/deep/mp_complex.h"

PlanePlace MandelTip(int bits) {
    return {BigFloat(0.0, bits), BigFloat(1.0, bits)};
}

PlanePlace Mandel4Tip(int bits) {
    PlanePlace p{BigFloat(2.0, bits), BigFloat(3.0, bits)};
    // The point is cbrt(2) at 60 degrees, whose cube is -2: Re is cbrt(2) / 2 = 0.63 and Im is
    // sqrt(3) times that, 1.09. Re has to be halved before Im is multiplied by it.
    mpfr_cbrt(p.Re.Get(), p.Re.Get(), MPFR_RNDN);
    mpfr_sqrt(p.Im.Get(), p.Im.Get(), MPFR_RNDN);
    mpfr_div_2ui(p.Re.Get(), p.Re.Get(), 1, MPFR_RNDN);
    mpfr_mul(p.Im.Get(), p.Im.Get(), p.Re.Get(), MPFR_RNDN);
    return p;
}

namespace {

// One "mandellambda" update z <- c z (1 - z^2) with its derivative in c:
// dz <- z (1 - z^2) + c (1 - 3 z^2) dz.
void LambdaUpdate(const MpComplex& c, MpComplex& z, MpComplex& dz, int bits) {
    MpComplex q(bits), w(bits), u(bits), t(bits), v(bits);
    Square(q, z);
    OneMinus(w, q);
    Multiply(u, z, w); // z (1 - z^2)
    mpfr_mul_ui(t.Re.Get(), q.Re.Get(), 3, MPFR_RNDN);
    mpfr_mul_ui(t.Im.Get(), q.Im.Get(), 3, MPFR_RNDN);
    OneMinus(v, t); // 1 - 3 z^2
    Multiply(t, v, dz);
    Multiply(v, c, t);
    Add(dz, u, v);
    Multiply(z, c, u);
}

} // namespace

PlanePlace LambdaCycleTip(int bits) {
    // Newton's method on g(c) = f^4(0.5) - f(0.5), from 40 digits of the root.
    MpComplex c(bits);
    c.Re = *BigFloat::FromText("-1.572395835299606333711239758422445030859187", bits).Value;
    c.Im = *BigFloat::FromText("0.6992282815865098769973837810282472088684035", bits).Value;
    // Newton about doubles the correct digits each round, 40 to 80 to 160, until bits is the
    // limit.
    for (int i = 0; i < 16; ++i) {
        MpComplex z(bits), dz(bits), z1(bits), dz1(bits), g(bits), dg(bits);
        // z.Im and dz are read without being set, so a new MpComplex has to be zero. dz starts at
        // 0 because 0.5 does not depend on c.
        mpfr_set_d(z.Re.Get(), 0.5, MPFR_RNDN);
        for (int n = 1; n <= 4; ++n) {
            LambdaUpdate(c, z, dz, bits);
            if (n == 1) {
                Copy(z1, z);
                Copy(dz1, dz);
            }
        }
        Subtract(g, z, z1);
        Subtract(dg, dz, dz1);
        // c -= g / dg
        BigFloat n2(bits);
        NormSquared(n2, dg);
        // g / dg is g conj(dg) / |dg|^2; z is free by now to hold it.
        mpfr_neg(dg.Im.Get(), dg.Im.Get(), MPFR_RNDN);
        Multiply(z, g, dg);
        mpfr_div(z.Re.Get(), z.Re.Get(), n2.Get(), MPFR_RNDN);
        mpfr_div(z.Im.Get(), z.Im.Get(), n2.Get(), MPFR_RNDN);
        Subtract(c, c, z);
    }
    return {c.Re, c.Im};
}

PlanePlace ManowarTip(int bits) {
    return {BigFloat(-1.0, bits), BigFloat(0.0, bits)};
}

PlanePlace PlaceFromText(const char* re, const char* im, int bits) {
    return {*BigFloat::FromText(re, bits).Value, *BigFloat::FromText(im, bits).Value};
}
