#include "reference_orbit.h"

#include "mp_complex.h"

#include <algorithm>

namespace {

// One state of the reference with the precision's temporaries, so that an update allocates
// nothing.
struct OrbitState {
    explicit OrbitState(int bits)
        : Z(bits), P(bits), C(bits), Z0(bits), Q(bits), T(bits), W(bits), Norm(bits) {}
    MpComplex Z, P, C, Z0; // z, the z before (manowar), c, the start
    MpComplex Q, T, W;     // temporaries
    BigFloat Norm;
};

// z <- the update of the type (p is manowar's z before).
void Update(int type, OrbitState& s) {
    switch (type) {
    case 1:
        Square(s.Q, s.Z);
        Square(s.T, s.Q);
        Add(s.Z, s.T, s.C);
        break;
    case 3:
        // q = z z; w = 1 - q; t = c z; z = t w
        Square(s.Q, s.Z);
        OneMinus(s.W, s.Q);
        Multiply(s.T, s.C, s.Z);
        Multiply(s.Z, s.T, s.W);
        break;
    case 6:
        Square(s.Q, s.Z);
        Add(s.T, s.Q, s.P);
        Copy(s.P, s.Z);
        Add(s.Z, s.T, s.C);
        break;
    default:
        Square(s.Q, s.Z);
        Add(s.Z, s.Q, s.C);
        break;
    }
}

bool Escaped(int type, OrbitState& s) {
    NormSquared(s.Norm, s.Z);
    const int c = mpfr_cmp_ui(s.Norm.Get(), 4);
    return type == 3 ? c >= 0 : c > 0;
}

// The point of the orbit at the state's z, with the extras the type's steps read.
template <class T, class Convert> OrbitPoint<T> PointOf(int type, OrbitState& s, Convert convert) {
    OrbitPoint<T> point;
    point.Z = convert(s.Z);
    if (type == 1) {
        Square(s.Q, s.Z);
        point.A1 = convert(s.Q);
    } else if (type == 3) {
        // 1 - 3 Z^2 and Z - Z^3 = Z (1 - Z^2)
        Square(s.Q, s.Z);
        mpfr_mul_ui(s.T.Re.Get(), s.Q.Re.Get(), 3, MPFR_RNDN);
        mpfr_mul_ui(s.T.Im.Get(), s.Q.Im.Get(), 3, MPFR_RNDN);
        OneMinus(s.W, s.T);
        point.A1 = convert(s.W);
        OneMinus(s.W, s.Q);
        Multiply(s.T, s.Z, s.W);
        point.A2 = convert(s.T);
    }
    Subtract(s.W, s.Z, s.Z0);
    point.D = convert(s.W);
    return point;
}

void Keep(ReferenceOrbit& orbit, int type, OrbitState& s, bool keepExp) {
    orbit.Points.push_back(PointOf<DoubleComplex>(type, s, ToDoubleComplex));
    if (keepExp) {
        orbit.ExpPoints.push_back(PointOf<ExpComplex>(type, s, ToExpComplex));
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
    Keep(orbit, fractalType, s, keepExp);
    const int64_t updates = static_cast<int64_t>(std::max(limit, 0)) + 1;
    orbit.Points.reserve(static_cast<size_t>(std::min<int64_t>(updates, 1 << 20)) + 2);
    for (int64_t n = 1; n <= updates; ++n) {
        if (stop && stop()) {
            return orbit;
        }
        Update(fractalType, s);
        Keep(orbit, fractalType, s, keepExp);
        if (Escaped(fractalType, s)) {
            break;
        }
    }
    orbit.Complete = true;
    return orbit;
}
