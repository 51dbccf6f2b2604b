#pragma once

// The orbit of one point of a deep view, computed in multiple precision and kept in doubles (and,
// for views below the range of doubles, in numbers with an exponent of their own), with what the
// perturbation steps of its formula type read at every index.

#include "big_float.h"
#include "float_exp.h"

#include <cstdint>
#include <functional>
#include <vector>

// What a perturbation step reads of the reference at index m, for formula type 0, 1, 3 or 6,
// one array each, so that a step reads only what its type needs:
//   Z  the reference's z;
//   A1 "mandel4": Z^2; "mandellambda": 1 - 3 Z^2 (empty for the others);
//   A2 "mandellambda": Z - Z^3;
//   D  "mandellambda" and "manowar": Z - Z_0, the step back to the start that rebasing takes
//      (the others have Z_0 = 0, so Z itself).
template <class T> struct OrbitArrays {
    std::vector<T> Z;
    std::vector<T> A1;
    std::vector<T> A2;
    std::vector<T> D;

    template <int Type> const T& ToStart(size_t m) const {
        return Type == 0 || Type == 1 ? Z[m] : D[m];
    }
};

struct ReferenceOrbit {
    int FractalType = 0;
    // The index of a pixel's first z: types 0 and 1 put the critical point 0 before the start
    // z = c (0 -> c is one of their updates), so that rebasing lands on it.
    int64_t Start = 0;
    OrbitArrays<DoubleComplex> Points;
    OrbitArrays<ExpComplex> ExpPoints; // only for views below doubles' range
    DoubleComplex C;                   // the reference point, rounded
    ExpComplex CExp;
    bool Complete = false; // false when the stop callback ended it

    // The last index; a pixel that gets there rebases, since there is no step after it.
    int64_t Last() const { return static_cast<int64_t>(Points.Z.size()) - 1; }
};

// The orbit of c = cre + cim i under formula type 0, 1, 3 or 6, from its start to the update
// after which it escapes, or to update limit + 1. stop is called at every update; when it
// returns true the orbit ends there with Complete false. Throws std::bad_alloc when the orbit
// would take more than the deep memory budget (memory_budget.h).
ReferenceOrbit ComputeReferenceOrbit(int fractalType, const BigFloat& cre, const BigFloat& cim,
                                     int32_t limit, bool keepExp,
                                     const std::function<bool()>& stop);
