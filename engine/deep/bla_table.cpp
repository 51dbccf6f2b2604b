#include "bla_table.h"

#include <algorithm>
#include <cmath>

// One step at reference index m is dz' = A dz + B dc + (terms of second order in dz), and the
// radius bounds |dz| so that those terms stay below eps = BlaStepTolerance times |A dz|:
//
//   "mandel"        A = 2Z,          B = 1, dropped dz^2:               |dz| < eps |Z|
//   "mandel4"       A = 4Z^3,        B = 1, dropped 6Z^2 dz^2 + ...:    |dz| < eps |Z| / 2
//   "mandellambda"  A = C (1 - 3Z^2), B = Z - Z^3, dropped C (3Z + dz) dz^2 and dc du:
//                   |dz| < eps |1 - 3Z^2| / (3|Z| + 1) and |dz| < eps |B| / |1 - 3Z^2|
//
// Every radius is also at most (2 - |Z|) / 2, so that no z inside a run can escape unseen: a run
// only skips updates whose z, within its radius of the reference's, is below 2 in modulus.
//
// Two runs x then y merge into A = Ay Ax, B = Ay Bx + By, with the radius of x and the radius
// of y brought back through x: min(Rx, (Ry - |Bx| dcMax) / |Ax|), since the difference entering
// y is at most |Ax| |dz| + |Bx| |dc|. The tolerance grows with the run: a run of n updates may
// err by n eps, as n exact updates in doubles round n times, so each merge doubles the radii
// that come from the tolerance (not those that keep z from escaping).

namespace {

using ExpRun = BlaRun<ExpComplex, ExpReal>;

// A run while the tables are built: its two radii apart, the tolerance's and the escape's.
struct BuildRun {
    ExpComplex A;
    ExpComplex B;
    ExpReal Tolerance;
    ExpReal Unescaped;
};

ExpComplex OrbitValue(const ReferenceOrbit& orbit, int64_t m,
                      std::vector<ExpComplex> OrbitArrays<ExpComplex>::*f,
                      std::vector<DoubleComplex> OrbitArrays<DoubleComplex>::*g) {
    const auto i = static_cast<size_t>(m);
    return orbit.ExpPoints.Z.empty() ? ExpComplex::Of((orbit.Points.*g)[i])
                                     : (orbit.ExpPoints.*f)[i];
}

BuildRun SingleStep(const ReferenceOrbit& orbit, int64_t m) {
    using P = OrbitArrays<ExpComplex>;
    using Q = OrbitArrays<DoubleComplex>;
    const ExpComplex z = OrbitValue(orbit, m, &P::Z, &Q::Z);
    const ExpReal eps = ExpReal::Of(BlaStepTolerance, 0);
    const double zd = std::sqrt(Norm(orbit.Points.Z[static_cast<size_t>(m)]));
    const ExpComplex one = ExpComplex::Of(1, 0, 0);
    BuildRun run;
    run.Unescaped = ExpReal::Of(std::max(0.0, (2.0 - zd) / 2.0), 0);
    if (orbit.FractalType == 0) {
        run.A = Twice(z);
        run.B = one;
        run.Tolerance = eps * Modulus(z);
    } else if (orbit.FractalType == 1) {
        const ExpComplex w = OrbitValue(orbit, m, &P::A1, &Q::A1);
        run.A = Twice(Twice(z * w));
        run.B = one;
        run.Tolerance = eps * Modulus(z) * ExpReal::Of(0.5, 0);
    } else {
        const ExpComplex v = OrbitValue(orbit, m, &P::A1, &Q::A1);
        run.A = orbit.CExp * v;
        run.B = OrbitValue(orbit, m, &P::A2, &Q::A2);
        const ExpReal mv = Modulus(v);
        run.Tolerance = eps * mv / (ExpReal::Of(3, 0) * Modulus(z) + ExpReal::Of(1, 0));
        if (mv.M != 0) {
            run.Tolerance = Min(run.Tolerance, eps * Modulus(run.B) / mv);
        }
    }
    return run;
}

// What a radius ry of a run after x becomes before x: (ry - |Bx| dcMax) / |Ax|, or 0 when
// nothing is left of ry. Made once for x, for both of the radii.
struct Through {
    Through(const BuildRun& x, ExpReal dcMax) : Bdc(Modulus(x.B) * dcMax), Ax(Modulus(x.A)) {}
    ExpReal operator()(ExpReal ry) const {
        const ExpReal left = ry - Bdc;
        return left.M <= 0 || Ax.M == 0 ? ExpReal{} : left / Ax;
    }
    ExpReal Bdc;
    ExpReal Ax;
};

BuildRun Merge(const BuildRun& x, const BuildRun& y, ExpReal dcMax) {
    const ExpReal two = ExpReal::Of(2, 0);
    const Through back(x, dcMax);
    BuildRun run;
    run.A = y.A * x.A;
    run.B = y.A * x.B + y.B;
    run.Tolerance = Min(x.Tolerance * two, back(y.Tolerance * two));
    run.Unescaped = Min(x.Unescaped, back(y.Unescaped));
    return run;
}

ExpRun Finished(const BuildRun& b) {
    const ExpReal r = Min(b.Tolerance, b.Unescaped);
    return {b.A, b.B, r * r};
}

BlaRun<DoubleComplex, double> ToDoubles(const ExpRun& run) {
    BlaRun<DoubleComplex, double> d{run.A.ToDouble(), run.B.ToDouble(), run.Radius2.ToDouble()};
    if (!std::isfinite(d.A.Re) || !std::isfinite(d.A.Im) || !std::isfinite(d.B.Re) ||
        !std::isfinite(d.B.Im)) {
        d.Radius2 = 0; // a run whose factors doubles cannot hold is never taken in doubles
    }
    return d;
}

} // namespace

namespace {

// The runs of every level, each level half as long as the one below.
std::vector<std::vector<BuildRun>> Levels(const ReferenceOrbit& orbit, ExpReal dcMax,
                                          const std::function<bool()>& stop) {
    constexpr int PollEvery = 1 << 12;
    std::vector<std::vector<BuildRun>> levels(1);
    for (int64_t m = orbit.Start; m < orbit.Last(); ++m) {
        levels[0].push_back(SingleStep(orbit, m));
        if ((m & (PollEvery - 1)) == 0 && stop && stop()) {
            return {};
        }
    }
    while (levels.back().size() >= 2) {
        const std::vector<BuildRun>& below = levels.back();
        std::vector<BuildRun> next;
        next.reserve(below.size() / 2);
        for (size_t k = 0; k + 1 < below.size(); k += 2) {
            next.push_back(Merge(below[k], below[k + 1], dcMax));
            if ((k & (PollEvery - 1)) == 0 && stop && stop()) {
                return {};
            }
        }
        levels.push_back(std::move(next));
    }
    return levels;
}

} // namespace

BlaTable BuildBlaTable(const ReferenceOrbit& orbit, ExpReal dcMax, bool keepExp,
                       const std::function<bool()>& stop) {
    BlaTable table;
    table.Start = orbit.Start;
    if (!HasBlaTable(orbit.FractalType) || orbit.Last() <= orbit.Start) {
        table.Complete = true;
        return table;
    }
    const std::vector<std::vector<BuildRun>> levels = Levels(orbit, dcMax, stop);
    if (levels.empty()) {
        return table;
    }
    const size_t indices = levels[0].size();
    table.First.reserve(indices + 1);
    table.Runs.reserve(2 * indices);
    for (size_t k = 0; k < indices; ++k) {
        table.First.push_back(static_cast<uint32_t>(table.Runs.size()));
        table.FirstRadius2.push_back(ToDoubles(Finished(levels[0][k])).Radius2);
        for (size_t j = 0;
             j < levels.size() && (k & ((size_t{1} << j) - 1)) == 0 && (k >> j) < levels[j].size();
             ++j) {
            const ExpRun run = Finished(levels[j][k >> j]);
            table.Runs.push_back(ToDoubles(run));
            if (keepExp) {
                table.ExpRuns.push_back(run);
            }
        }
    }
    table.First.push_back(static_cast<uint32_t>(table.Runs.size()));
    table.Complete = true;
    return table;
}
