#include "bla_table.h"

#include <algorithm>
#include <cmath>

// One step at reference index m is dz' = A dz + B dc + (terms of second order in dz), and the
// radius bounds |dz| so that those terms stay below BlaTolerance times |A dz|:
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
// y is at most |Ax| |dz| + |Bx| |dc|.

namespace {

using ExpRun = BlaRun<ExpComplex, ExpReal>;

ExpComplex OrbitValue(const ReferenceOrbit& orbit, int64_t m, ExpComplex OrbitPoint<ExpComplex>::*f,
                      DoubleComplex OrbitPoint<DoubleComplex>::*g) {
    const auto i = static_cast<size_t>(m);
    return orbit.ExpPoints.empty() ? ExpComplex::Of(orbit.Points[i].*g) : orbit.ExpPoints[i].*f;
}

ExpRun SingleStep(const ReferenceOrbit& orbit, int64_t m) {
    using P = OrbitPoint<ExpComplex>;
    using Q = OrbitPoint<DoubleComplex>;
    const ExpComplex z = OrbitValue(orbit, m, &P::Z, &Q::Z);
    const ExpReal eps = ExpReal::Of(BlaTolerance, 0);
    const double zd = std::sqrt(Norm(orbit.Points[static_cast<size_t>(m)].Z));
    const ExpReal unescaped = ExpReal::Of(std::max(0.0, (2.0 - zd) / 2.0), 0);
    const ExpComplex one = ExpComplex::Of(1, 0, 0);
    ExpRun run;
    ExpReal radius;
    if (orbit.FractalType == 0) {
        run.A = Twice(z);
        run.B = one;
        radius = eps * Modulus(z);
    } else if (orbit.FractalType == 1) {
        const ExpComplex w = OrbitValue(orbit, m, &P::A1, &Q::A1);
        run.A = Twice(Twice(z * w));
        run.B = one;
        radius = eps * Modulus(z) * ExpReal::Of(0.5, 0);
    } else {
        const ExpComplex v = OrbitValue(orbit, m, &P::A1, &Q::A1);
        run.A = orbit.CExp * v;
        run.B = OrbitValue(orbit, m, &P::A2, &Q::A2);
        const ExpReal mv = Modulus(v);
        radius = eps * mv / (ExpReal::Of(3, 0) * Modulus(z) + ExpReal::Of(1, 0));
        if (mv.M != 0) {
            radius = Min(radius, eps * Modulus(run.B) / mv);
        }
    }
    radius = Min(radius, unescaped);
    run.Radius2 = radius * radius;
    return run;
}

ExpRun Merge(const ExpRun& x, const ExpRun& y, ExpReal dcMax) {
    ExpRun run;
    run.A = y.A * x.A;
    run.B = y.A * x.B + y.B;
    const ExpReal rx = SquareRoot(x.Radius2);
    const ExpReal ax = Modulus(x.A);
    ExpReal ry = SquareRoot(y.Radius2) - Modulus(x.B) * dcMax;
    if (ry.M <= 0 || ax.M == 0) {
        run.Radius2 = {};
        return run;
    }
    const ExpReal r = Min(rx, ry / ax);
    run.Radius2 = r * r;
    return run;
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

BlaTable BuildBlaTable(const ReferenceOrbit& orbit, ExpReal dcMax, bool keepExp,
                       const std::function<bool()>& stop) {
    BlaTable table;
    table.Start = orbit.Start;
    if (!HasBlaTable(orbit.FractalType) || orbit.Last() <= orbit.Start) {
        table.Complete = true;
        return table;
    }
    constexpr int PollEvery = 1 << 12;
    std::vector<ExpRun> level;
    for (int64_t m = orbit.Start; m < orbit.Last(); ++m) {
        level.push_back(SingleStep(orbit, m));
        if ((m & (PollEvery - 1)) == 0 && stop && stop()) {
            return table;
        }
    }
    for (;;) {
        std::vector<BlaRun<DoubleComplex, double>>& doubles = table.Levels.emplace_back();
        doubles.reserve(level.size());
        for (const ExpRun& run : level) {
            doubles.push_back(ToDoubles(run));
        }
        if (level.size() < 2) {
            if (keepExp) {
                table.ExpLevels.push_back(std::move(level));
            }
            break;
        }
        std::vector<ExpRun> next;
        next.reserve(level.size() / 2);
        for (size_t k = 0; k + 1 < level.size(); k += 2) {
            next.push_back(Merge(level[k], level[k + 1], dcMax));
            if ((k & (PollEvery - 1)) == 0 && stop && stop()) {
                return table;
            }
        }
        if (keepExp) {
            table.ExpLevels.push_back(std::move(level));
        }
        level = std::move(next);
    }
    table.Complete = true;
    return table;
}
