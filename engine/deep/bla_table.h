#pragma once

// Bilinear approximation tables: runs of 2^j reference steps over which a pixel's difference
// follows dz' = A dz + B dc to within a relative BlaTolerance, as long as |dz| stays inside
// the run's radius. Level 0 is one step at each index; level j merges two runs of level j - 1.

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
    int64_t Start = 0; // the index of entry 0 of every level (the orbit's Start)
    std::vector<std::vector<BlaRun<DoubleComplex, double>>> Levels;
    std::vector<std::vector<BlaRun<ExpComplex, ExpReal>>> ExpLevels; // views below doubles
    bool Complete = false;
};

// The error a run may add to a difference, relative to the difference.
inline constexpr double BlaTolerance = 0x1p-40;

// Whether the type has tables: the one-variable types ("manowar" carries two variables).
inline bool HasBlaTable(int fractalType) {
    return fractalType == 0 || fractalType == 1 || fractalType == 3;
}

// The tables of the orbit for pixels whose |dc| is at most dcMax. stop is called every few
// thousand merges; when it returns true the tables end there, Complete false.
BlaTable BuildBlaTable(const ReferenceOrbit& orbit, ExpReal dcMax, bool keepExp,
                       const std::function<bool()>& stop);
