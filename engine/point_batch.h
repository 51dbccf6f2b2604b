#pragma once

// The colours of a list of client pixels, computed together so that many points are in flight.
// The buffers are kept from one batch to the next: a rendering allocates only while its batches
// grow, never per point.

#include "point_backend.h"
#include "point_color.h"

#include <cstdint>
#include <vector>

class PointBatch {
public:
    explicit PointBatch(PointBackend backend = BestPointBackend()) : Backend(backend) {}

    void Clear() {
        Xs.clear();
        Ys.clear();
    }
    void Add(int16_t px, int16_t py) {
        Xs.push_back(px);
        Ys.push_back(py);
    }
    // Every pixel of the inclusive columns left..right, column by column, each from the top.
    void AddColumns(int16_t left, int16_t top, int16_t right, int16_t bottom);

    // PointColor of every pixel added since the last Clear.
    void Compute(const PointColorSettings& settings);

    int32_t Size() const { return static_cast<int32_t>(Xs.size()); }
    int16_t X(int32_t i) const { return Xs[i]; }
    int16_t Y(int32_t i) const { return Ys[i]; }
    uint16_t Color(int32_t i) const { return Colors[i]; }

private:
    PointBackend Backend;
    std::vector<int16_t> Xs;
    std::vector<int16_t> Ys;
    std::vector<double> PlaneX;
    std::vector<double> PlaneY;
    std::vector<int32_t> Counts;
    std::vector<uint16_t> Colors;
};
