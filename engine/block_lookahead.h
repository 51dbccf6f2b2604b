#pragma once

// The colours a block's recursion will ask for, computed ahead of it level by level, so that the
// points of many blocks share each batch: the centres and first edge samples of every block of a
// level together, then the rest of the samples of the blocks that still match, then every point
// of the narrow blocks that do not, with the first samples of the next level. A batch runs as
// long as its longest point, so a batch of one block's dozen samples leaves most lanes idle; one
// of a whole level's keeps them busy.
//
// The colours go into the batch's cache, where the recursion then finds them; what it asks for
// is decided by the recursion alone, so the lookahead changes no call of the sink. It computes
// what the recursion will ask for as far as the colours it has tell, and a little more: the
// samples of a block from the first that differs up to the end of their batch.

#include "edge_sample_order.h"
#include "point_batch.h"
#include "point_color_cache.h"
#include "render_context.h"

#include <cstdint>
#include <vector>

// Whether a rendering gains from keeping the colours it computes, to find a pixel asked for again
// rather than compute it: unless its points are cheap, as those of the formula types that run in
// lanes are below a limit of a thousand, where the looking up costs more than it saves.
bool KeepsColors(const RenderContext& context);

class BlockLookahead {
public:
    // Whether a block of this many pixels is looked ahead of as a whole: large enough for levels
    // of many blocks, small enough that a stop is seen within some tens of milliseconds at
    // worst. Only the formula types that run in lanes gain from it, where colours are kept.
    static bool Covers(const RenderContext& context, int64_t area);

    // Computes into cache, through batch (which must publish there), the colours of the block's
    // recursion, until stop (if any) gives a batch up. Nothing is computed for a block that
    // reaches outside the cache.
    void Prepare(const RenderContext& context, PointBatch& batch, const PointColorCache& cache,
                 const IterationBreak* stop, int16_t left, int16_t top, int16_t right,
                 int16_t bottom);

private:
    // A block of a level while its edge is sampled.
    struct Pending {
        EdgeSampleOrder Order;
        int16_t MidX, MidY;
        int32_t Compared; // samples found equal to the centre so far
        int32_t Asked;    // samples asked for so far
        enum { Sampling, Done, Differs } State;
    };

    void SampleLevel();
    void Start(int16_t left, int16_t top, int16_t right, int16_t bottom,
               std::vector<Pending>& level);
    void Compare(Pending& block) const;
    void Resolve(const Pending& block);
    void AddSamples(Pending& block, int32_t count);
    void Ask(int16_t x, int16_t y);
    bool Compute();

    const RenderContext* Context = nullptr;
    PointBatch* Batch = nullptr;
    const PointColorCache* Cache = nullptr;
    const IterationBreak* Stop = nullptr;
    bool GivenUp = false;           // a stop gave a batch up: nothing more is computed
    std::vector<Pending> Level;     // the blocks whose edges are being sampled
    std::vector<Pending> NextLevel; // the quadrants of those that split
    // Neighbouring blocks share their edges: a pixel is asked for once a batch, stamped with
    // the batch's number. Row by row over the prepared block, from (Left, Top).
    std::vector<uint32_t> Asked;
    uint32_t BatchNumber = 0;
    int16_t Left = 0;
    int16_t Top = 0;
    int32_t Width = 0;
};
