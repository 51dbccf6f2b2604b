#pragma once

// A plane view's numbers in full precision: when a view keeps them, how they are had, and what
// a rendering makes of them. The doubles of a view stay the nearest doubles of its numbers, so a
// view that doubles render is held, drawn and written exactly as without them.

#include "deep/deep_point_colors.h"
#include "deep/deep_view.h"
#include "fractal_params.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The highest image of ours (pixel coordinates are 16-bit). A view keeps its numbers in full
// when doubles cannot render it at this height; at any lower height its pixels are farther
// apart, so a view without them is rendered by doubles at every height.
inline constexpr int HighestImageHeight = 32767;

// The view of these numbers: their nearest doubles, and the numbers themselves when the view
// needs them (IsDeepView at HighestImageHeight).
PlaneView PlaneViewOf(const BigFloat& left, const BigFloat& top, const BigFloat& extent);

// Left, top and extent in full: the view's own, or its doubles exactly.
DeepView FullNumbersOf(const PlaneView& view);

// Whether a rendering height pixels high counts its points by DeepPointColors.
bool RendersDeep(const PlaneView& view, int height);

// The counts of one rendering of view over width x height pixels, or null when doubles render
// it. The stop is polled while the reference orbit is made and by long pixels. Throws
// std::bad_alloc when the reference orbit and tables would take more than the deep memory
// budget (engine/deep/memory_budget.h) or the memory cannot be had.
std::unique_ptr<DeepPointColors> DeepColorsFor(const FractalParams& view, int width, int height,
                                               DeepStop stop);

// The magnification 1 / YExtent as "%.<digits>g" shows it, at any depth: "3.2e+150",
// "1e+1000".
std::string MagnificationText(const PlaneView& view, int digits = 6);

// The shortest text of a coordinate that reads back to it: the double's, or the number in full.
std::string LeftText(const PlaneView& view);
std::string TopText(const PlaneView& view);
std::string ExtentText(const PlaneView& view);

// A coordinate or extent as text: read as a double the way every reader of our settings reads
// one (finite, the whole text), or past doubles' range toward 0, when a decimal number of any
// length. Zero extents, non-numbers and numbers beyond doubles are refused.
struct ParsedPlaneView {
    std::optional<PlaneView> View;
    std::string Error; // which number was refused, when View is empty
};

// The view of three decimal texts. A view that doubles hold gets exactly the doubles the texts
// read as; one that needs its numbers in full (deep at HighestImageHeight, or a text with more
// digits than a double keeps) gets them, read at the view's precision.
ParsedPlaneView PlaneViewFromText(std::string_view left, std::string_view top,
                                  std::string_view extent);
