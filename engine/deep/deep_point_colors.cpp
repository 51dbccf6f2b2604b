/*
 * Picks how a deep view's pixels are counted and forwards each request to the source built for
 * that choice. The constructor does the shared work once and may leave no source; the counting
 * methods then answer Unfinished, so callers need no separate check.
 */
#include "deep_point_colors.h"

#include "deep_pixel_source.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Differences of views whose spacing is below 2^-960 (about 1e-289) need exponents of their own:
// the smallest non-zero difference, one spacing, must stay a normal double with room for the
// products of a step.
constexpr long WideExpSpacingExponent = -960;

} // namespace

DeepPointColors::DeepPointColors(const DeepView& view, const DeepFormula& formula, int width,
                                 int height, DeepStop stop)
    : Stop(std::move(stop)) {
    // The source keeps using Stop and StopSeen through these pointers; Source is declared after
    // both, so it is destroyed first.
    DeepSourceInputs in{&view, formula, width, height, &Stop, &StopSeen};
    if (width <= 0 || height <= 0) {
        // Returning before the division by height leaves Source null while Stopped() stays false.
        return;
    }
    if (IsPerturbedType(formula.FractalType)) {
        const BigFloat spacing =
            view.Extent.WithPrecision(view.PrecisionBits) / static_cast<long>(height);
        // An extent of 1e-290 over 1000 rows gives a spacing of 1e-293, exponent -973, hence wide.
        const bool wide = spacing.Exponent() < WideExpSpacingExponent;
        Path = wide ? DeepMethod::PerturbationWideExp : DeepMethod::Perturbation;
        Source = MakePerturbedSource(in, wide);
        if (!Source) {
            StopSeen.store(true, std::memory_order_relaxed);
        }
    } else {
        Path = DeepMethod::Direct;
        Source = MakeDirectSource(in);
    }
}

// Defined here because unique_ptr needs the complete DeepPixelSource, which the header only
// declares.
DeepPointColors::~DeepPointColors() = default;

int32_t DeepPointColors::Count(int px, int py) const {
    return Source ? Source->Count(px, py) : Unfinished;
}

bool DeepPointColors::CountRow(int px, int py, int n, int32_t* counts) const {
    std::vector<int16_t> xs(static_cast<size_t>(std::max(n, 0)));
    for (size_t i = 0; i < xs.size(); ++i) {
        // Coordinates narrow to 16 bits, so px + n - 1 must stay within 32767.
        xs[i] = static_cast<int16_t>(px + static_cast<int>(i));
    }
    const std::vector<int16_t> ys(xs.size(), static_cast<int16_t>(py));
    return CountPixels(xs.data(), ys.data(), n, counts);
}

bool DeepPointColors::CountPixels(const int16_t* xs, const int16_t* ys, int n,
                                  int32_t* counts) const {
    if (!Source) {
        std::fill(counts, counts + std::max(n, 0), Unfinished);
        return false;
    }
    return Source->CountPixels(xs, ys, n, counts);
}

int64_t DeepPointColors::ReferenceUpdates() const {
    return Source ? Source->ReferenceUpdates() : 0;
}
