/*
 * Counts the iterations of a deep view's pixels by perturbation from one reference orbit at the
 * centre of the image. MakePerturbedSource works out the pixel spacing and the reference point in
 * multiple precision, computes the orbit and then the table of skips that depends on it, and hands
 * both to a source built for the formula type. The source owns them, and its counting methods only
 * read them. A pixel is counted in doubles, by turns in both number types where differences lie
 * below doubles' range, or, for type 0 in doubles, in a batch through the vector lanes.
 */
#include "bla_table.h"
#include "deep_pixel_source.h"
#include "perturbed_lanes.h"
#include "perturbed_orbit.h"
#include "reference_orbit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// What every pixel's difference is measured from: the reference pixel at the image's centre,
// and the spacing in doubles and with its own exponent.
struct PixelGrid {
    int RefX = 0;
    int RefY = 0;
    double SpacingDouble = 0;
    // The doubles path scales by SpacingDouble; CountWide takes this one, whose separate exponent
    // survives where the double would underflow.
    ExpReal Spacing;
};

// LaneInputs hands the runs over as a flat array of doubles, so a run must be exactly
// LaneRunDoubles of them, without padding.
static_assert(sizeof(BlaRun<DoubleComplex, double>) == LaneRunDoubles * sizeof(double));

// At each reference index, the squared radius below which the tables skip two steps or more:
// the least of the first radius and those of the runs of one and two steps, as the scalar skip
// tests them one after the other; 0 where there is no run of two.
std::vector<double> SkipRadii(const ReferenceOrbit& orbit, const BlaTable& table) {
    std::vector<double> radii(static_cast<size_t>(orbit.Last()) + 1, 0.0);
    // Keeps table.Start + k at or below Last(), the final element of radii.
    const int64_t indices = std::min(table.Indices(), orbit.Last() + 1 - table.Start);
    for (int64_t k = 0; k < indices; ++k) {
        const auto i = static_cast<size_t>(k);
        const uint32_t first = table.First[i];
        // First[i] to First[i + 1] bounds the runs that start at this index, doubling in length:
        // bounds 10 and 13 mean runs of 1, 2 and 4 steps. The 0 left elsewhere fails every "norm <
        // radius" test.
        if (table.First[i + 1] - first >= 2) {
            radii[static_cast<size_t>(table.Start + k)] = std::min(
                {table.FirstRadius2[i], table.Runs[first].Radius2, table.Runs[first + 1].Radius2});
        }
    }
    return radii;
}

template <int Type> class PerturbedSource final : public DeepPixelSource {
public:
    PerturbedSource(ReferenceOrbit orbit, BlaTable table, PixelGrid grid, bool wideExp,
                    const DeepSourceInputs& in)
        : Orbit(std::move(orbit)), Table(std::move(table)), Grid(grid), WideExp(wideExp) {
        // Inputs points into this very object, so the source must stay where it was built. The
        // stop callback and StopSeen are borrowed from the caller and must outlive it.
        Inputs.Orbit = &Orbit;
        Inputs.Table = &Table;
        // The sum is made in 64 bits, so the largest limit cannot overflow; the cap below then
        // lets a count fit int32_t. A limit of 100 gives 101, and a negative one gives 1.
        Inputs.CountMax = static_cast<int64_t>(std::max(in.Formula.MaxIterations, 0)) + 1;
        Inputs.CountMax = std::min<int64_t>(Inputs.CountMax, INT32_MAX);
        Inputs.TypeSwitch = wideExp;
        Inputs.Stop = in.Stop;
        Inputs.StopSeen = in.StopSeen;
        if (UseLanes()) {
            SkipRadius2 = SkipRadii(Orbit, Table);
        }
    }

    int32_t Count(int px, int py) const override {
        const double dx = px - Grid.RefX;
        // Rows grow downward but the imaginary part grows upward: three columns right of the
        // reference and two rows above it is dc = (3, 2) spacings.
        const double dy = Grid.RefY - py;
        if (!WideExp) {
            const DoubleComplex dc{dx * Grid.SpacingDouble, dy * Grid.SpacingDouble};
            PixelState<DoubleComplex> s{Orbit.Start, 0, StartDelta<Type>(dc)};
            // TypeSwitch is false here, so the run ends as Counted or Stopped and never asks for
            // the other number type.
            const RunEnd end = RunPerturbed<Type>(Inputs, s, dc);
            return Finish(end, s.N);
        }
        return CountWide(dx, dy);
    }

    bool CountPixels(const int16_t* xs, const int16_t* ys, int n, int32_t* counts) const override {
        // One pixel alone in the lanes would carry three empty ones along.
        if (!UseLanes() || n == 1) {
            return DeepPixelSource::CountPixels(xs, ys, n, counts);
        }
        std::fill(counts, counts + std::max(n, 0), DeepPointColors::Unfinished);
        // Kept from one call to the next: a rendering asks for many small batches.
        thread_local std::vector<double> dcRe;
        thread_local std::vector<double> dcIm;
        // A negative n becomes 0 before the cast, which would otherwise turn it into a huge size.
        dcRe.resize(static_cast<size_t>(std::max(n, 0)));
        dcIm.resize(dcRe.size());
        for (size_t i = 0; i < dcRe.size(); ++i) {
            const double dx = xs[i] - Grid.RefX;
            const double dy = Grid.RefY - ys[i];
            dcRe[i] = dx * Grid.SpacingDouble;
            dcIm[i] = dy * Grid.SpacingDouble;
        }
        return CountMandelLanes(LaneInputs(), dcRe.data(), dcIm.data(), n, counts);
    }

    // Index Start already holds a pixel's first z, so only the steps after it are updates: with
    // Start 1 and Last() 51 there were 50.
    int64_t ReferenceUpdates() const override { return Orbit.Last() - Orbit.Start; }

private:
    // "mandel" in doubles runs four pixels a vector where the processor has AVX2.
    bool UseLanes() const {
        if constexpr (Type != 0) {
            return false;
        } else {
            static const bool available = PerturbedLanesAvailable();
            return !WideExp && available;
        }
    }

    // The pointers borrow from this source's own vectors and stay valid only while it lives.
    LaneRowInputs LaneInputs() const {
        LaneRowInputs lanes;
        lanes.Z = &Orbit.Points.Z[0].Re;
        lanes.Last = Orbit.Last();
        lanes.Start = Orbit.Start;
        lanes.SkipRadius2 = SkipRadius2.data();
        lanes.First = Table.First.data();
        // Indexing an empty vector is undefined, hence the null pointer when the table has no
        // runs.
        lanes.Runs = Table.Runs.empty() ? nullptr : &Table.Runs[0].A.Re;
        lanes.TableStart = Table.Start;
        lanes.CountMax = Inputs.CountMax;
        // The lambda captures nothing; the inputs reach it through Context.
        lanes.StopNow = [](const void* context) {
            return StopNow(*static_cast<const PerturbationInputs*>(context));
        };
        lanes.Context = &Inputs;
        return lanes;
    }

    static int32_t Finish(RunEnd end, int64_t n) {
        return end == RunEnd::Counted ? static_cast<int32_t>(n) : DeepPointColors::Unfinished;
    }

    // In ExpComplex while the difference is tiny, in doubles once it has grown.
    int32_t CountWide(double dx, double dy) const {
        // Only the mantissa is multiplied by the pixel offset, so a spacing far below doubles'
        // range loses nothing.
        const ExpComplex dc =
            ExpComplex::Of(dx * Grid.Spacing.M, dy * Grid.Spacing.M, Grid.Spacing.E);
        const DoubleComplex dcDouble = dc.ToDouble();
        PixelState<ExpComplex> wide{Orbit.Start, 0, StartDelta<Type>(dc)};
        for (;;) {
            const RunEnd end = RunPerturbed<Type>(Inputs, wide, dc);
            if (end != RunEnd::SwitchType) {
                return Finish(end, wide.N);
            }
            // M and N carry over, so the count goes on across the change of type. Each run makes
            // at least one pass and so raises N, which ends the loop at CountMax at the latest.
            PixelState<DoubleComplex> narrow{
                wide.M, wide.N, {wide.Delta.Z.ToDouble(), wide.Delta.P.ToDouble()}};
            const RunEnd back = RunPerturbed<Type>(Inputs, narrow, dcDouble);
            if (back != RunEnd::SwitchType) {
                return Finish(back, narrow.N);
            }
            wide = {narrow.M,
                    narrow.N,
                    {ExpComplex::Of(narrow.Delta.Z), ExpComplex::Of(narrow.Delta.P)}};
        }
    }

    ReferenceOrbit Orbit;
    BlaTable Table;
    PixelGrid Grid;
    bool WideExp;
    PerturbationInputs Inputs;
    std::vector<double> SkipRadius2; // for the lanes
};

template <int Type>
std::unique_ptr<DeepPixelSource> Make(ReferenceOrbit orbit, BlaTable table, PixelGrid grid,
                                      bool wideExp, const DeepSourceInputs& in) {
    return std::make_unique<PerturbedSource<Type>>(std::move(orbit), std::move(table), grid,
                                                   wideExp, in);
}

// The largest |dc| of the image: the corner farthest from the reference pixel.
ExpReal LargestDc(const PixelGrid& grid, int width, int height) {
    // For 640 by 480 the reference is at (320, 240); the sides reach 320 and 240 pixels, so the
    // result is 400 spacings.
    const double dx = std::max(grid.RefX, width - 1 - grid.RefX);
    const double dy = std::max(grid.RefY, height - 1 - grid.RefY);
    return ExpReal::Of(std::abs(grid.Spacing.M) * std::sqrt(dx * dx + dy * dy), grid.Spacing.E);
}

} // namespace

// Returns null when the stop callback ends the orbit or the table early. in.View and in.Stop are
// dereferenced unchecked and must not be null.
std::unique_ptr<DeepPixelSource> MakePerturbedSource(const DeepSourceInputs& in, bool wideExp) {
    const DeepView& view = *in.View;
    const int bits = view.PrecisionBits;
    const BigFloat spacing = view.Extent.WithPrecision(bits) / static_cast<long>(in.Height);
    PixelGrid grid;
    grid.RefX = in.Width / 2;
    grid.RefY = in.Height / 2;
    grid.SpacingDouble = spacing.ToDouble();
    long e = 0;
    const double m = spacing.Mantissa(e);
    grid.Spacing = ExpReal::Of(m, e);
    // The same spacing and centre pixel as in Count, so that pixel's dc is exactly 0. Top is the
    // upper edge, hence the minus for the imaginary part.
    const BigFloat cre = view.Left.WithPrecision(bits) + spacing * static_cast<long>(grid.RefX);
    const BigFloat cim = view.Top.WithPrecision(bits) - spacing * static_cast<long>(grid.RefY);
    const int type = in.Formula.FractalType;
    ReferenceOrbit orbit =
        ComputeReferenceOrbit(type, cre, cim, in.Formula.MaxIterations, wideExp, *in.Stop);
    if (!orbit.Complete) {
        return nullptr;
    }
    BlaTable table = BuildBlaTable(orbit, LargestDc(grid, in.Width, in.Height), wideExp, *in.Stop);
    if (!table.Complete) {
        return nullptr;
    }
    // The type becomes a template argument once, here, so that the loops over a pixel's steps need
    // not test it at run time.
    switch (type) {
    case 1:
        return Make<1>(std::move(orbit), std::move(table), grid, wideExp, in);
    case 3:
        return Make<3>(std::move(orbit), std::move(table), grid, wideExp, in);
    case 6:
        return Make<6>(std::move(orbit), std::move(table), grid, wideExp, in);
    default:
        return Make<0>(std::move(orbit), std::move(table), grid, wideExp, in);
    }
}
