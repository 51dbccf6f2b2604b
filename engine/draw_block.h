#pragma once

// Boundary subdivision: a block whose sampled edge has the colour of its centre is filled in one
// stroke; any other block is computed point by point when it is narrow, or split in four and
// rendered quadrant by quadrant: top left, bottom right, bottom left, top right.

#include "draw_block_fast.h"
#include "draw_block_plain.h"
#include "render_context.h"

// Renders the inclusive block through the sink, with the fastest point back-end of this
// processor. The sink sees the same calls in the same order as with DrawBlockPlain.
template <DrawBlockSink Sink>
void DrawBlock(RenderContext& context, Sink& sink, int16_t left, int16_t top, int16_t right,
               int16_t bottom) {
    DrawBlockWith(BestPointBackend(), context, sink, left, top, right, bottom);
}
