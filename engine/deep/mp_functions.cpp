/*
 * Evaluates a complex function chosen by number, building it from real MPFR functions of the two
 * parts. The helpers share the member temporaries as scratch, so nothing in them survives from one
 * call to the next and one object cannot serve two threads at once. Cotangents and the plain
 * reciprocal are made in two stages, the first result being inverted in place in out.
 */
#include "mp_functions.h"

MpFunctions::MpFunctions(int bits)
    : S(bits), C(bits), Sh(bits), Ch(bits), T(bits), U(bits), Denominator(bits) {}

// sin(a + bi) = sin a cosh b + i cos a sinh b      sinh(a + bi) = sinh a cos b + i cosh a sin b
// cos(a + bi) = cos a cosh b - i sin a sinh b      cosh(a + bi) = cosh a cos b + i sinh a sin b
void MpFunctions::SinCos(const MpComplex& z, bool hyperbolic, bool cosine, MpComplex& out) {
    // The hyperbolic forms swap the roles of the parts: the circular functions then take the
    // imaginary part and the hyperbolic ones the real part.
    const mpfr_srcptr circular = hyperbolic ? z.Im.Get() : z.Re.Get();
    const mpfr_srcptr hyper = hyperbolic ? z.Re.Get() : z.Im.Get();
    mpfr_sin_cos(S.Get(), C.Get(), circular, MPFR_RNDN);
    mpfr_sinh_cosh(Sh.Get(), Ch.Get(), hyper, MPFR_RNDN);
    const mpfr_ptr re = out.Re.Get();
    if (!hyperbolic && !cosine) {
        mpfr_mul(re, S.Get(), Ch.Get(), MPFR_RNDN);
        mpfr_mul(out.Im.Get(), C.Get(), Sh.Get(), MPFR_RNDN);
    } else if (!hyperbolic) {
        mpfr_mul(re, C.Get(), Ch.Get(), MPFR_RNDN);
        mpfr_mul(out.Im.Get(), S.Get(), Sh.Get(), MPFR_RNDN);
        mpfr_neg(out.Im.Get(), out.Im.Get(), MPFR_RNDN);
    } else if (!cosine) {
        mpfr_mul(re, Sh.Get(), C.Get(), MPFR_RNDN);
        mpfr_mul(out.Im.Get(), Ch.Get(), S.Get(), MPFR_RNDN);
    } else {
        mpfr_mul(re, Ch.Get(), C.Get(), MPFR_RNDN);
        mpfr_mul(out.Im.Get(), Sh.Get(), S.Get(), MPFR_RNDN);
    }
}

// tan(a + bi) = (sin 2a + i sinh 2b) / (cos 2a + cosh 2b)
// tanh(a + bi) = (sinh 2a + i sin 2b) / (cosh 2a + cos 2b)
void MpFunctions::Tan(const MpComplex& z, bool hyperbolic, MpComplex& out) {
    mpfr_mul_2ui(T.Get(), hyperbolic ? z.Im.Get() : z.Re.Get(), 1, MPFR_RNDN);
    mpfr_mul_2ui(U.Get(), hyperbolic ? z.Re.Get() : z.Im.Get(), 1, MPFR_RNDN);
    mpfr_sin_cos(S.Get(), C.Get(), T.Get(), MPFR_RNDN);
    mpfr_sinh_cosh(Sh.Get(), Ch.Get(), U.Get(), MPFR_RNDN);
    // The same sum serves tan and tanh, since T always holds the doubled circular argument and U
    // the doubled hyperbolic one.
    mpfr_add(Denominator.Get(), C.Get(), Ch.Get(), MPFR_RNDN);
    if (hyperbolic) {
        mpfr_div(out.Re.Get(), Sh.Get(), Denominator.Get(), MPFR_RNDN);
        mpfr_div(out.Im.Get(), S.Get(), Denominator.Get(), MPFR_RNDN);
    } else {
        mpfr_div(out.Re.Get(), S.Get(), Denominator.Get(), MPFR_RNDN);
        mpfr_div(out.Im.Get(), Sh.Get(), Denominator.Get(), MPFR_RNDN);
    }
}

void MpFunctions::Reciprocal(MpComplex& w) {
    // The norm must be taken before either part of w is overwritten. For w = 3 + 4i it is 25,
    // giving 0.12 - 0.16i; for w = 0 both parts become 0 / 0, which MPFR gives as NaN.
    NormSquared(Denominator, w);
    mpfr_div(w.Re.Get(), w.Re.Get(), Denominator.Get(), MPFR_RNDN);
    mpfr_div(w.Im.Get(), w.Im.Get(), Denominator.Get(), MPFR_RNDN);
    mpfr_neg(w.Im.Get(), w.Im.Get(), MPFR_RNDN);
}

void MpFunctions::Arg(BigFloat& out, const MpComplex& z) {
    // atan2 would return -pi for a negative real whose imaginary part is -0, so a zero imaginary
    // part is settled here without looking at its sign.
    if (mpfr_zero_p(z.Im.Get())) {
        if (mpfr_sgn(z.Re.Get()) < 0) {
            mpfr_const_pi(out.Get(), MPFR_RNDN);
        } else {
            mpfr_set_zero(out.Get(), 1);
        }
        return;
    }
    mpfr_atan2(out.Get(), z.Im.Get(), z.Re.Get(), MPFR_RNDN);
}

void MpFunctions::Log(const MpComplex& z, MpComplex& out) {
    NormSquared(T, z);
    mpfr_sqrt(T.Get(), T.Get(), MPFR_RNDN);
    mpfr_log(out.Re.Get(), T.Get(), MPFR_RNDN);
    // z is read again after out.Re has been written, so out must be a different object.
    Arg(out.Im, z);
}

// Works in polar form: the fourth root of the squared norm is the root's modulus, and half the
// argument its angle. For z = -4, T goes 16, 4, 2 and U is pi / 2, so the result is 2i with a tiny
// real residue from the rounded pi.
void MpFunctions::SquareRoot(const MpComplex& z, MpComplex& out) {
    NormSquared(T, z);
    mpfr_sqrt(T.Get(), T.Get(), MPFR_RNDN);
    mpfr_sqrt(T.Get(), T.Get(), MPFR_RNDN);
    Arg(U, z);
    mpfr_div_2ui(U.Get(), U.Get(), 1, MPFR_RNDN);
    mpfr_sin_cos(S.Get(), C.Get(), U.Get(), MPFR_RNDN);
    mpfr_mul(out.Re.Get(), T.Get(), C.Get(), MPFR_RNDN);
    mpfr_mul(out.Im.Get(), T.Get(), S.Get(), MPFR_RNDN);
}

void MpFunctions::Exp(MpComplex& out, const MpComplex& z) {
    mpfr_exp(T.Get(), z.Re.Get(), MPFR_RNDN);
    mpfr_sin_cos(S.Get(), C.Get(), z.Im.Get(), MPFR_RNDN);
    mpfr_mul(out.Re.Get(), T.Get(), C.Get(), MPFR_RNDN);
    mpfr_mul(out.Im.Get(), T.Get(), S.Get(), MPFR_RNDN);
}

void MpFunctions::Apply(int index, MpComplex& out, const MpComplex& z) {
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        // Odd indices select the hyperbolic form and 2 or 3 the cosine, so index 3 is cosh.
        SinCos(z, index == 1 || index == 3, index >= 2, out);
        break;
    case 4:
    case 5:
        Tan(z, index == 5, out);
        break;
    case 6:
    case 7:
        Tan(z, index == 7, out);
        Reciprocal(out);
        break;
    case 8:
        Exp(out, z);
        break;
    case 9:
        Log(z, out);
        break;
    case 10:
        SquareRoot(z, out);
        break;
    case 11:
        // Reciprocal works in place, so z is copied first and stays unchanged.
        Copy(out, z);
        Reciprocal(out);
        break;
    // Any other index is the identity.
    default:
        Copy(out, z);
        break;
    }
}
