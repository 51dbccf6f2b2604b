#pragma once

// Bilinear approximation tables: runs of 2^j reference steps over which a pixel's difference
// follows dz' = A dz + B dc to within a relative 2^j BlaStepTolerance, as long as |dz| stays inside
// the run's radius. Level 0 is one step at each index; level j merges two runs of level j - 1,
// so a run of level j starts at every index Start + i 2^j. The runs that start at one index
// are kept together, shortest first, so that a pixel finds its longest run in one place.

#include "float_exp.h"
#include "reference_orbit.h"

#include <cstdint>
#include <functional>
#include <vector>

template <class T, class R> struct BlaRun {
    T A;
    T B;
    R Radius2; // |dz|^2 below this keeps the run valid; 0 for never
};

struct BlaTable {
    int64_t Start = 0; // the orbit's Start: runs start at Start + k, k >= 0
    // The runs starting at Start + k are First[k] to First[k + 1] - 1, of 1, 2, 4, ... steps.
    std::vector<uint32_t> First;
    // Runs[First[k]].Radius2 on its own, read at every update: no longer run is valid where
    // this one is not.
    std::vector<double> FirstRadius2;
    std::vector<BlaRun<DoubleComplex, double>> Runs;
    std::vector<BlaRun<ExpComplex, ExpReal>> ExpRuns; // the same, for views below doubles
    bool Complete = false;

    int64_t Indices() const { return First.empty() ? 0 : static_cast<int64_t>(First.size()) - 1; }
};

// The error a run may add to a difference, relative to the difference, for each update it
// skips: about the rounding of an update in doubles.
inline constexpr double BlaStepTolerance = 0x1p-51;

// Whether the type has tables: the one-variable types ("manowar" carries two variables).
inline bool HasBlaTable(int fractalType) {
    return fractalType == 0 || fractalType == 1 || fractalType == 3;
}

// The tables of the orbit for pixels whose |dc| is at most dcMax. stop is called every few
// thousand merges; when it returns true the tables end there, Complete false.
BlaTable BuildBlaTable(const ReferenceOrbit& orbit, ExpReal dcMax, bool keepExp,
                       const std::function<bool()>& stop);
