#include "point_batch.h"

#include "deep/deep_point_colors.h"

#include <algorithm>

void PointBatch::AddColumns(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (right < left || bottom < top) {
        return;
    }
    size_t i = Xs.size();
    const size_t n = size_t(right - left + 1) * size_t(bottom - top + 1);
    Xs.resize(i + n);
    Ys.resize(i + n);
    for (int32_t x = left; x <= right; ++x) {
        for (int32_t y = top; y <= bottom; ++y, ++i) {
            Xs[i] = static_cast<int16_t>(x);
            Ys[i] = static_cast<int16_t>(y);
        }
    }
}

namespace {

// Iterations of a piece of a shared batch: a piece takes well under a millisecond, in lanes or
// through a complex function. A deep view's perturbed pieces hold as many points as the lanes',
// so that its lanes get several pixels at a time; its pixels look at the stop themselves.
constexpr int64_t LaneIterationsPerPiece = int64_t{1} << 20;
constexpr int64_t FunctionIterationsPerPiece = int64_t{1} << 15;

} // namespace

void PointBatch::Compute(const PointColorSettings& settings, const IterationBreak* stop) {
    const size_t n = Xs.size();
    if (Colors.size() < n) {
        Colors.resize(n);
    }
    if (Shared == nullptr) {
        const bool whole = ComputePiece(settings, Xs.data(), Ys.data(), Colors.data(), n, stop);
        KnownColors = whole ? static_cast<int32_t>(n) : 0;
        return;
    }
    if (ComputeShared(settings, stop)) {
        KnownColors = static_cast<int32_t>(n);
    }
}

// Piece by piece, so that colours another thread publishes meanwhile are taken, not computed
// again, and a stop is seen soon between points too; or the whole batch at once.
bool PointBatch::ComputeShared(const PointColorSettings& settings, const IterationBreak* stop) {
    const size_t n = Xs.size();
    size_t piece = n;
    if (Reads == CacheReads::PieceByPiece) {
        const int64_t limit = std::max<int64_t>(CountLimit(settings.Formula.MaxIterations), 1);
        const bool largePieces = settings.Deep == nullptr
                                     ? RunsInLanes(settings.Formula.FractalType)
                                     : settings.Deep->Method() != DeepMethod::Direct;
        const int64_t budget = largePieces ? LaneIterationsPerPiece : FunctionIterationsPerPiece;
        piece = size_t(std::max<int64_t>(budget / limit, 1));
    }
    for (size_t first = 0; first < n; first += piece) {
        KnownColors = static_cast<int32_t>(first);
        // A look after every piece but the last, as after so many iterations of one point.
        if (first > 0 && stop != nullptr && stop->Now()) {
            return false;
        }
        const size_t end = std::min(n, first + piece);
        Missing.clear();
        MissingXs.clear();
        MissingYs.clear();
        for (size_t i = first; i < end; ++i) {
            const int32_t known = Shared->Find(Xs[i], Ys[i]);
            if (known >= 0) {
                Colors[i] = static_cast<uint16_t>(known);
            } else {
                Missing.push_back(static_cast<int32_t>(i));
                MissingXs.push_back(Xs[i]);
                MissingYs.push_back(Ys[i]);
            }
        }
        const size_t missing = Missing.size();
        if (missing == 0) {
            continue;
        }
        if (MissingColors.size() < missing) {
            MissingColors.resize(missing);
        }
        if (!ComputePiece(settings, MissingXs.data(), MissingYs.data(), MissingColors.data(),
                          missing, stop)) {
            return false;
        }
        for (size_t k = 0; k < missing; ++k) {
            Colors[size_t(Missing[k])] = MissingColors[k];
        }
    }
    return true;
}

int32_t PointBatch::ColorOf(const PointColorSettings& settings, int16_t px, int16_t py,
                            const IterationBreak* stop) {
    if (Shared != nullptr) {
        if (const int32_t known = Shared->Find(px, py); known >= 0) {
            return known;
        }
    }
    const int32_t color = PointColorUnlessStopped(settings, px, py, stop);
    if (Shared != nullptr && color >= 0) {
        Shared->Publish(px, py, static_cast<uint16_t>(color));
    }
    return color;
}

// Publishes what it computes, so that a piece is shared as soon as it is done.
bool PointBatch::ComputePiece(const PointColorSettings& settings, const int16_t* xs,
                              const int16_t* ys, uint16_t* colors, size_t n,
                              const IterationBreak* stop) {
    const FormulaSettings& formula = settings.Formula;
    if (settings.Deep != nullptr) {
        if (Counts.size() < n) {
            Counts.resize(n);
        }
        if (!DeepPointColorsUnlessStopped(settings, xs, ys, static_cast<int>(n), Counts.data(),
                                          colors, stop)) {
            return false;
        }
    } else if (!RunsInLanes(formula.FractalType)) {
        for (size_t i = 0; i < n; ++i) {
            const int32_t color = PointColorUnlessStopped(settings, xs[i], ys[i], stop);
            if (color < 0) {
                return false;
            }
            colors[i] = static_cast<uint16_t>(color);
        }
    } else {
        if (PlaneX.size() < n) {
            PlaneX.resize(n);
            PlaneY.resize(n);
            Counts.resize(n);
        }
        for (size_t i = 0; i < n; ++i) {
            const PlanePoint p =
                PixelToPoint(settings.LeftX, settings.TopY, settings.PixelsPerUnit, xs[i], ys[i]);
            PlaneX[i] = p.X;
            PlaneY[i] = p.Y;
        }
        const int32_t maxCount = std::max(CountLimit(formula.MaxIterations), int32_t{0}) + 1;
        if (!CountIterations(Backend, formula.FractalType, PlaneX.data(), PlaneY.data(),
                             static_cast<int32_t>(n), maxCount, Counts.data(), stop)) {
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            colors[i] = ColorIndex(Counts[i], formula.MaxIterations);
        }
    }
    if (Shared != nullptr) {
        for (size_t i = 0; i < n; ++i) {
            Shared->Publish(xs[i], ys[i], colors[i]);
        }
    }
    return true;
}
