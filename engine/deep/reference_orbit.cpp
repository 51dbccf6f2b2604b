#include "reference_orbit.h"

#include "memory_budget.h"
#include "mp_complex.h"

#include <algorithm>

namespace {

// One state of the reference with the precision's temporaries, so that an update allocates
// nothing. Re2 and Im2 are the squares of z's parts, shared by the escape test and the next
// update as Iterate shares them.
struct OrbitState {
    explicit OrbitState(int bits)
        : Z(bits), P(bits), C(bits), Z0(bits), Q(bits), T(bits), W(bits), Re2(bits), Im2(bits),
          Norm(bits) {}
    MpComplex Z, P, C, Z0; // z, the z before (manowar), c, the start
    MpComplex Q, T, W;     // temporaries
    BigFloat Re2, Im2, Norm;

    void Squares() {
        mpfr_sqr(Re2.Get(), Z.Re.Get(), MPFR_RNDN);
        mpfr_sqr(Im2.Get(), Z.Im.Get(), MPFR_RNDN);
    }
    // out = z^2 from the squares: (re^2 - im^2) + 2 re im i.
    void SquareOfZ(MpComplex& out) {
        mpfr_sub(out.Re.Get(), Re2.Get(), Im2.Get(), MPFR_RNDN);
        mpfr_mul(out.Im.Get(), Z.Re.Get(), Z.Im.Get(), MPFR_RNDN);
        mpfr_mul_2ui(out.Im.Get(), out.Im.Get(), 1, MPFR_RNDN);
    }
    // z <- z^2 + c in two multiplications: (re + im)(re - im) + 2 re im i.
    void SquarePlusC() {
        mpfr_add(Q.Re.Get(), Z.Re.Get(), Z.Im.Get(), MPFR_RNDN);
        mpfr_sub(Q.Im.Get(), Z.Re.Get(), Z.Im.Get(), MPFR_RNDN);
        mpfr_mul(Norm.Get(), Z.Re.Get(), Z.Im.Get(), MPFR_RNDN);
        mpfr_mul(Z.Re.Get(), Q.Re.Get(), Q.Im.Get(), MPFR_RNDN);
        mpfr_add(Z.Re.Get(), Z.Re.Get(), C.Re.Get(), MPFR_RNDN);
        mpfr_mul_2ui(Norm.Get(), Norm.Get(), 1, MPFR_RNDN);
        mpfr_add(Z.Im.Get(), Norm.Get(), C.Im.Get(), MPFR_RNDN);
    }
};

// z <- the update of the type (p is manowar's z before); the squares are z's on entry and on
// return, except for "mandel", which needs none.
void Update(int type, OrbitState& s) {
    if (type == 0) {
        s.SquarePlusC();
        return;
    }
    switch (type) {
    case 1:
        s.SquareOfZ(s.Q);
        Square(s.T, s.Q);
        Add(s.Z, s.T, s.C);
        break;
    case 3:
        // q = z z; w = 1 - q; t = c z; z = t w
        s.SquareOfZ(s.Q);
        OneMinus(s.W, s.Q);
        Multiply(s.T, s.C, s.Z);
        Multiply(s.Z, s.T, s.W);
        break;
    case 6:
        s.SquareOfZ(s.Q);
        Add(s.T, s.Q, s.P);
        Copy(s.P, s.Z);
        Add(s.Z, s.T, s.C);
        break;
    default:
        s.SquareOfZ(s.Q);
        Add(s.Z, s.Q, s.C);
        break;
    }
    s.Squares();
}

// "mandel" tests the z kept in doubles, as its pixels do: the two tests can differ only where
// |z|^2 is within a rounding of 4.
bool Escaped(int type, OrbitState& s, const ReferenceOrbit& orbit) {
    if (type == 0) {
        return Norm(orbit.Points.Z.back()) > 4.0;
    }
    mpfr_add(s.Norm.Get(), s.Re2.Get(), s.Im2.Get(), MPFR_RNDN);
    const int c = mpfr_cmp_ui(s.Norm.Get(), 4);
    return type == 3 ? c >= 0 : c > 0;
}

// The extras of the point at the state's z that the type's steps read, into Q (A1), T (A2) and
// W (D): Z^2; or 1 - 3 Z^2 and Z - Z^3 = Z (1 - Z^2); and Z - Z_0, which is Z itself where
// Z_0 = 0.
void Extras(int type, OrbitState& s) {
    if (type == 1) {
        s.SquareOfZ(s.Q);
    } else if (type == 3) {
        s.SquareOfZ(s.W);
        mpfr_mul_ui(s.T.Re.Get(), s.W.Re.Get(), 3, MPFR_RNDN);
        mpfr_mul_ui(s.T.Im.Get(), s.W.Im.Get(), 3, MPFR_RNDN);
        OneMinus(s.Q, s.T);
        OneMinus(s.W, s.W);
        Multiply(s.T, s.Z, s.W);
    }
    if (type == 3 || type == 6) {
        Subtract(s.W, s.Z, s.Z0);
    }
}

template <class T, class Convert>
void Append(OrbitArrays<T>& arrays, int type, const OrbitState& s, Convert convert) {
    arrays.Z.push_back(convert(s.Z));
    if (type == 1 || type == 3) {
        arrays.A1.push_back(convert(s.Q));
    }
    if (type == 3) {
        arrays.A2.push_back(convert(s.T));
    }
    if (type == 3 || type == 6) {
        arrays.D.push_back(convert(s.W));
    }
}

void Keep(ReferenceOrbit& orbit, int type, OrbitState& s, bool keepExp) {
    Extras(type, s);
    Append(orbit.Points, type, s, ToDoubleComplex);
    if (keepExp) {
        Append(orbit.ExpPoints, type, s, ToExpComplex);
    }
}

} // namespace

ReferenceOrbit ComputeReferenceOrbit(int fractalType, const BigFloat& cre, const BigFloat& cim,
                                     int32_t limit, bool keepExp,
                                     const std::function<bool()>& stop) {
    ReferenceOrbit orbit;
    orbit.FractalType = fractalType;
    const int bits = std::max(cre.Precision(), cim.Precision());
    OrbitState s(bits);
    mpfr_set(s.C.Re.Get(), cre.Get(), MPFR_RNDN);
    mpfr_set(s.C.Im.Get(), cim.Get(), MPFR_RNDN);
    orbit.C = ToDoubleComplex(s.C);
    orbit.CExp = ToExpComplex(s.C);
    if (fractalType == 3) {
        mpfr_set_d(s.Z.Re.Get(), 0.5, MPFR_RNDN);
        mpfr_set_zero(s.Z.Im.Get(), 1);
    } else {
        Copy(s.Z, s.C);
    }
    Copy(s.P, s.C);
    if (fractalType == 0 || fractalType == 1) {
        // Z_0 = 0, the critical point that rebasing goes back to (s.Z0 is zero from the start),
        // then the start z = c.
        orbit.Start = 1;
        OrbitState zero(bits);
        Keep(orbit, fractalType, zero, keepExp);
    } else {
        Copy(s.Z0, s.Z);
    }
    s.Squares();
    Keep(orbit, fractalType, s, keepExp);
    const int64_t updates = static_cast<int64_t>(std::max(limit, 0)) + 1;
    for (int64_t n = 1; n <= updates; ++n) {
        if (stop && stop()) {
            return orbit;
        }
        if (n % 4096 == 0) {
            CheckReferenceMemory(n, keepExp);
        }
        Update(fractalType, s);
        Keep(orbit, fractalType, s, keepExp);
        if (Escaped(fractalType, s, orbit)) {
            break;
        }
    }
    orbit.Complete = true;
    return orbit;
}
