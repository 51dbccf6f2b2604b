#pragma once

// One update of a pixel's difference from the reference, for the formula types without a complex
// function. The pixel's z is Z + dz and its c is C + dc, Z and C the reference's; each formula
// below is the type's update of Z + dz minus the update of Z, written so that no term of the size
// of Z is added and then taken away again (the derivations are in docs/deep.md):
//
//   "mandel"        dz' = (2Z + dz) dz + dc
//   "mandel4"       dw  = (2Z + dz) dz,  dz' = (2W + dw) dw + dc,  W = Z^2
//   "mandellambda"  du  = dz (1 - 3Z^2 - (3Z + dz) dz),  dz' = C du + dc (U + du),  U = Z - Z^3
//   "manowar"       dz' = (2Z + dz) dz + dp + dc,  dp' = dz
//
// T is DoubleComplex or ExpComplex.

#include "float_exp.h"
#include "reference_orbit.h"

template <class T> struct PixelDelta {
    T Z; // dz
    T P; // dp, the difference of the z before ("manowar" only)
};

inline DoubleComplex Triple(DoubleComplex a) {
    return {3 * a.Re, 3 * a.Im};
}
inline ExpComplex Triple(ExpComplex a) {
    return ExpComplex::Of(3 * a.Re, 3 * a.Im, a.E);
}

// One update at reference index m.
template <int Type, class T>
inline void PerturbationStep(const OrbitArrays<T>& ref, size_t m, const T& c, const T& dc,
                             PixelDelta<T>& d) {
    static_assert(Type == 0 || Type == 1 || Type == 3 || Type == 6);
    if constexpr (Type == 0) {
        d.Z = (Twice(ref.Z[m]) + d.Z) * d.Z + dc;
    } else if constexpr (Type == 1) {
        const T dw = (Twice(ref.Z[m]) + d.Z) * d.Z;
        d.Z = (Twice(ref.A1[m]) + dw) * dw + dc;
    } else if constexpr (Type == 3) {
        const T du = d.Z * (ref.A1[m] - (Triple(ref.Z[m]) + d.Z) * d.Z);
        d.Z = c * du + dc * (ref.A2[m] + du);
    } else {
        const T z = (Twice(ref.Z[m]) + d.Z) * d.Z + d.P + dc;
        d.P = d.Z;
        d.Z = z;
    }
}

// The difference's start: dz = dc, except "mandellambda", whose start 0.5 is the same for every
// c (its difference grows from dc through the first update); "manowar"'s p starts at c too.
template <int Type, class T> inline PixelDelta<T> StartDelta(const T& dc) {
    if constexpr (Type == 3) {
        return {T{}, T{}};
    } else {
        return {dc, dc};
    }
}
