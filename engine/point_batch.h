#pragma once

// The colours of a list of client pixels, computed together so that many points are in flight.
// The buffers are kept from one batch to the next: a rendering allocates only while its batches
// grow, never per point.
//
// A batch may share its colours with other threads through a cache: piece by piece, it takes
// the colours published there and computes and publishes only the others. A shared batch of a
// thread working ahead may also be abandoned: its computation then ends within about a
// millisecond, leaving the colours not yet computed undefined and unpublished.

#include "point_backend.h"
#include "point_color.h"
#include "point_color_cache.h"

#include <atomic>
#include <cstdint>
#include <vector>

// How a batch reads its cache: piece by piece, so that the colours threads working ahead publish
// meanwhile are taken and an abandon is seen soon; or the whole batch at once, when no thread
// works ahead and the cache only saves computing a pixel twice.
enum class CacheReads { PieceByPiece, WholeBatch };

class PointBatch {
public:
    explicit PointBatch(PointBackend backend = BestPointBackend(),
                        PointColorCache* shared = nullptr,
                        const std::atomic<bool>* abandon = nullptr,
                        CacheReads reads = CacheReads::PieceByPiece)
        : Backend(backend), Shared(shared), Abandon(abandon), Reads(reads) {}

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
    // PointColor of one pixel, through the cache like a batch.
    uint16_t ColorOf(const PointColorSettings& settings, int16_t px, int16_t py);

    // The cache the batch takes colours from and publishes to, if any.
    PointColorCache* Cache() const { return Shared; }

    int32_t Size() const { return static_cast<int32_t>(Xs.size()); }
    int16_t X(int32_t i) const { return Xs[i]; }
    int16_t Y(int32_t i) const { return Ys[i]; }
    uint16_t Color(int32_t i) const { return Colors[i]; }

private:
    void ComputePiece(const PointColorSettings& settings, const int16_t* xs, const int16_t* ys,
                      uint16_t* colors, size_t n);
    bool Abandoned() const {
        return Abandon != nullptr && Abandon->load(std::memory_order_relaxed);
    }

    PointBackend Backend;
    PointColorCache* Shared;
    const std::atomic<bool>* Abandon;
    CacheReads Reads;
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
