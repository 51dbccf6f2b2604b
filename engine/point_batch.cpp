#include "point_batch.h"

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

void PointBatch::Compute(const PointColorSettings& settings) {
    const size_t n = Xs.size();
    if (Colors.size() < n) {
        Colors.resize(n);
    }
    const FormulaSettings& formula = settings.Formula;
    if (!RunsInLanes(formula.FractalType)) {
        for (size_t i = 0; i < n; ++i) {
            Colors[i] = PointColor(settings, Xs[i], Ys[i]);
        }
        return;
    }
    if (PlaneX.size() < n) {
        PlaneX.resize(n);
        PlaneY.resize(n);
        Counts.resize(n);
    }
    for (size_t i = 0; i < n; ++i) {
        const PlanePoint p =
            PixelToPoint(settings.LeftX, settings.TopY, settings.PixelsPerUnit, Xs[i], Ys[i]);
        PlaneX[i] = p.X;
        PlaneY[i] = p.Y;
    }
    const int32_t maxCount = std::max(CountLimit(formula.MaxIterations), int32_t{0}) + 1;
    CountIterations(Backend, formula.FractalType, PlaneX.data(), PlaneY.data(),
                    static_cast<int32_t>(n), maxCount, Counts.data());
    for (size_t i = 0; i < n; ++i) {
        Colors[i] = ColorIndex(Counts[i], formula.MaxIterations);
    }
}
