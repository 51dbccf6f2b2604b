#pragma once

// The colours of a list of client pixels, computed together so that many points are in flight.
// The buffers are kept from one batch to the next: a rendering allocates only while its batches
// grow, never per point.
//
// A batch may share its colours with other threads through a cache: piece by piece, it takes
// the colours published there and computes and publishes only the others. A computation given a
// break looks at it now and then, inside long points too, and gives the batch up when it says so:
// within well under a millisecond, leaving the colours from the piece at hand on undefined and
// unpublished.

#include "iteration_break.h"
#include "point_backend.h"
#include "point_color.h"
#include "point_color_cache.h"

#include <cstdint>
#include <vector>

// How a batch reads its cache: piece by piece, so that the colours threads working ahead publish
// meanwhile are taken; or the whole batch at once, when no thread works ahead and the cache only
// saves computing a pixel twice.
enum class CacheReads { PieceByPiece, WholeBatch };

class PointBatch {
public:
    explicit PointBatch(PointBackend backend = BestPointBackend(),
                        PointColorCache* shared = nullptr,
                        CacheReads reads = CacheReads::PieceByPiece)
        : Backend(backend), Shared(shared), Reads(reads) {}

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

    // PointColor of every pixel added since the last Clear, unless stop gives the batch up:
    // then only the first Known() colours are made.
    void Compute(const PointColorSettings& settings, const IterationBreak* stop = nullptr);
    // PointColor of one pixel, through the cache like a batch; -1 when stop gives it up.
    int32_t ColorOf(const PointColorSettings& settings, int16_t px, int16_t py,
                    const IterationBreak* stop = nullptr);

    // The cache the batch takes colours from and publishes to, if any.
    PointColorCache* Cache() const { return Shared; }

    int32_t Size() const { return static_cast<int32_t>(Xs.size()); }
    int16_t X(int32_t i) const { return Xs[i]; }
    int16_t Y(int32_t i) const { return Ys[i]; }
    uint16_t Color(int32_t i) const { return Colors[i]; }
    // How many colours, from the first, the last Compute made.
    int32_t Known() const { return KnownColors; }

private:
    // False when stop gave the piece up.
    bool ComputePiece(const PointColorSettings& settings, const int16_t* xs, const int16_t* ys,
                      uint16_t* colors, size_t n, const IterationBreak* stop);
    bool ComputeShared(const PointColorSettings& settings, const IterationBreak* stop);

    PointBackend Backend;
    PointColorCache* Shared;
    CacheReads Reads;
    int32_t KnownColors = 0;
    std::vector<int16_t> Xs;
    std::vector<int16_t> Ys;
    std::vector<double> PlaneX;
    std::vector<double> PlaneY;
    std::vector<int32_t> Counts;
    std::vector<uint16_t> Colors;
    // The pixels of the batch not found in the cache.
    std::vector<int32_t> Missing;
    std::vector<int16_t> MissingXs;
    std::vector<int16_t> MissingYs;
    std::vector<uint16_t> MissingColors;
};
