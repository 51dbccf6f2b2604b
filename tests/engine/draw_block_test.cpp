#include "draw_block_test_support.h"
#include "engine/draw_block.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Every renderer behind DrawBlock: the plain recursion and the batched one on each back-end.
struct Renderer {
    const char* Name;
    bool Plain;
    PointBackend Backend;
};

const Renderer Renderers[] = {
    {"plain", true, PointBackend::Portable},
    {"portable", false, PointBackend::Portable},
    {"avx2", false, PointBackend::Avx2},
    {"avx512", false, PointBackend::Avx512},
};

void PrintTo(const Renderer& r, std::ostream* os) {
    *os << r.Name;
}

void Draw(const Renderer& r, RenderContext& context, RecordingSink& sink, int16_t left, int16_t top,
          int16_t right, int16_t bottom) {
    if (r.Plain) {
        DrawBlockPlain(context, sink, left, top, right, bottom);
    } else {
        DrawBlockWith(r.Backend, context, sink, left, top, right, bottom);
    }
}

// The calls of the plain recursion over one block, as a reference.
std::vector<SinkCall> PlainCalls(RenderContext context, int16_t left, int16_t top, int16_t right,
                                 int16_t bottom, int64_t stopAtPoll = 0) {
    RecordingSink sink(stopAtPoll);
    DrawBlockPlain(context, sink, left, top, right, bottom);
    return sink.Calls;
}

SinkCall PlotOf(const RenderContext& context, int16_t x, int16_t y) {
    return {SinkCall::Plot, x, y, x, y, PointColor(context.Point, x, y)};
}

// The plots of a whole block, column by column from the left, each column from the top.
std::vector<SinkCall> ColumnPlots(const RenderContext& context, int16_t left, int16_t top,
                                  int16_t right, int16_t bottom) {
    std::vector<SinkCall> calls;
    for (int x = left; x <= right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            calls.push_back(PlotOf(context, static_cast<int16_t>(x), static_cast<int16_t>(y)));
        }
    }
    return calls;
}

// Index just past the last poll, where the drawing of a block's outcome begins.
size_t AfterLastPoll(const std::vector<SinkCall>& calls) {
    size_t end = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].What == SinkCall::Poll) {
            end = i + 1;
        }
    }
    return end;
}

// Index just past the k-th poll.
size_t AfterPoll(const std::vector<SinkCall>& calls, int64_t k) {
    int64_t polls = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].What == SinkCall::Poll && ++polls == k) {
            return i + 1;
        }
    }
    return calls.size();
}

// How many pairs of edge samples a block takes until one differs from its centre, counted from
// the sampling rule itself rather than from a renderer: the top edge from the left paired with
// the bottom from the right, then the left edge from the bottom paired with the right from the
// top, at multiples of the step. Zero when every sample matches.
int64_t PairsUntilADifference(const RenderContext& context, int16_t l, int16_t t, int16_t r,
                              int16_t b) {
    const uint16_t centre = PointColor(context.Point, BlockMiddle(l, r), BlockMiddle(t, b));
    auto differs = [&](int32_t x, int32_t y) {
        return PointColor(context.Point, static_cast<int16_t>(x), static_cast<int16_t>(y)) !=
               centre;
    };
    int64_t pairs = 0;
    const int32_t hs = std::max(1, (r - l) / context.EdgeDivisor);
    for (int32_t i = 0; i <= r - l; i += hs) {
        ++pairs;
        if (differs(l + i, t) || differs(r - i, b)) {
            return pairs;
        }
    }
    const int32_t vs = std::max(1, (b - t) / context.EdgeDivisor);
    for (int32_t i = 0; i <= b - t; i += vs) {
        ++pairs;
        if (differs(l, b - i) || differs(r, t + i)) {
            return pairs;
        }
    }
    return 0;
}

RenderContext BoundaryContext(int16_t height, int32_t maxIterations = 2000) {
    const FractalParams view{{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005},
                             {.MaxIterations = maxIterations},
                             {.Accuracy = 3}};
    return RenderContextFor(view, height);
}

class DrawBlockRenderer : public testing::TestWithParam<Renderer> {
protected:
    void SetUp() override {
        if (!GetParam().Plain && !PointBackendAvailable(GetParam().Backend)) {
            GTEST_SKIP() << "this processor cannot run the " << GetParam().Name << " back-end";
        }
    }
    void Draw(RenderContext& context, RecordingSink& sink, int16_t left, int16_t top, int16_t right,
              int16_t bottom) {
        ::Draw(GetParam(), context, sink, left, top, right, bottom);
    }
};

TEST_P(DrawBlockRenderer, PlotsAOnePixelClientWithoutSampling) {
    for (int64_t stopAt : {0, 1}) {
        RenderContext context = BoundaryContext(1);
        RecordingSink sink(stopAt);
        Draw(context, sink, 0, 0, 0, 0);
        EXPECT_EQ(sink.Calls, std::vector<SinkCall>{PlotOf(context, 0, 0)}) << "stop at " << stopAt;
        EXPECT_EQ(sink.Points, 1);
        EXPECT_EQ(context.StopRequested, 0);
    }
}

TEST_P(DrawBlockRenderer, FillsAUniformEdgedBlockWholeOverAnIslandItHides) {
    // x from -3 to 9 and y from 6 to -6 over 101 pixels: with a limit of 2, every point of
    // modulus 3 or more escapes at once (colour 1), and so do the centre (3, 0) and every
    // sample of the edge; the origin, at pixel (25, 50), never escapes (colour 128).
    RenderContext context;
    context.Point.LeftX = -3.0;
    context.Point.TopY = 6.0;
    context.Point.PixelsPerUnit = 100.0 / 12.0;
    context.Point.Formula.MaxIterations = 2;
    ASSERT_EQ(PointColor(context.Point, 25, 50), 128) << "no island to hide";
    ASSERT_EQ(PointColor(context.Point, 50, 50), 1);

    RecordingSink sink;
    Draw(context, sink, 0, 0, 100, 100);
    std::vector<SinkCall> expected(6, SinkCall{SinkCall::Poll});
    expected.push_back({SinkCall::Fill, 0, 0, 100, 100, 1});
    EXPECT_EQ(sink.Calls, expected);
    EXPECT_EQ(sink.Points, 1 + 12);
}

TEST_P(DrawBlockRenderer, ComputesANonUniformElevenByThreeHundredBlockColumnByColumn) {
    const RenderContext reference = BoundaryContext(300);
    RenderContext context = reference;
    RecordingSink sink;
    Draw(context, sink, 0, 0, 10, 299);
    const size_t start = AfterLastPoll(sink.Calls);
    ASSERT_GT(start, 0u);
    const std::vector<SinkCall> drawn(sink.Calls.begin() + static_cast<ptrdiff_t>(start),
                                      sink.Calls.end());
    EXPECT_EQ(drawn, ColumnPlots(reference, 0, 0, 10, 299));
    // The centre, then one or both samples of each pair up to the first that differs.
    const int64_t sampled = sink.Points - static_cast<int64_t>(drawn.size()) - 1;
    EXPECT_TRUE(sampled == 2 * sink.Polls || sampled == 2 * sink.Polls - 1) << sampled;
}

// A block that differs from its centre on its edge and spans more than 10 both ways gets its
// centre colour as a provisional fill, then its quadrants: top left, bottom right, bottom left,
// top right, each finished before the next begins.
struct SplitCase {
    const char* Name;
    int16_t Right;
    int16_t Bottom;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.Name;
}

class DrawBlockSplit : public testing::TestWithParam<std::tuple<Renderer, SplitCase>> {};

TEST_P(DrawBlockSplit, FillsWithTheCentreColourThenDrawsTheQuadrantsInOrder) {
    const auto& [renderer, split] = GetParam();
    if (!renderer.Plain && !PointBackendAvailable(renderer.Backend)) {
        GTEST_SKIP();
    }
    const int16_t r = split.Right;
    const int16_t b = split.Bottom;
    const RenderContext reference = BoundaryContext(static_cast<int16_t>(b + 1));
    const int16_t mx = static_cast<int16_t>(r / 2);
    const int16_t my = static_cast<int16_t>(b / 2);

    const int64_t sampled = PairsUntilADifference(reference, 0, 0, r, b);
    ASSERT_GT(sampled, 0) << "the block is uniform: nothing to split";
    std::vector<SinkCall> expected(static_cast<size_t>(sampled), SinkCall{SinkCall::Poll});
    expected.push_back({SinkCall::Fill, 0, 0, r, b, PointColor(reference.Point, mx, my)});
    for (const auto& q :
         {std::array<int16_t, 4>{0, 0, mx, my}, {mx, my, r, b}, {0, my, mx, b}, {mx, 0, r, my}}) {
        const std::vector<SinkCall> part = PlainCalls(reference, q[0], q[1], q[2], q[3]);
        expected.insert(expected.end(), part.begin(), part.end());
    }

    RenderContext context = reference;
    RecordingSink sink;
    Draw(renderer, context, sink, 0, 0, r, b);
    EXPECT_EQ(sink.Calls, expected);
}

const SplitCase SplitCases[] = {{"twelve-by-twelve", 11, 11},
                                {"sixty-four-by-forty-eight", 63, 47}};

INSTANTIATE_TEST_SUITE_P(Renderers, DrawBlockSplit,
                         testing::Combine(testing::ValuesIn(Renderers),
                                          testing::ValuesIn(SplitCases)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).Name) + "_" +
                                                std::get<1>(info.param).Name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Sampling density on a block of one colour, which samples every pair: samples at multiples of
// the step up to the span.
struct DensityCase {
    int16_t Span;
    int16_t Accuracy; // 0: CalcAllPoints
    int32_t SamplesPerEdge;
};

const DensityCase DensityCases[] = {
    {100, 1, 3},   // 0, 50, 100
    {100, 5, 34},  // 0, 3, ..., 99
    {100, 0, 101}, // every point
    {101, 1, 3},   // 0, 50, 100: the far end is not a multiple of the step
    {5, 5, 6},     // a step of 0 becomes 1
    // Near the 16-bit limit the next multiple of the step is past 32767: the loop must still end.
    {32760, 1, 3},
    {32760, 5, 33},
};

TEST_P(DrawBlockRenderer, SamplesAUniformBlockAtMultiplesOfTheStep) {
    for (const DensityCase& d : DensityCases) {
        RenderContext context; // a limit of 1 gives every point colour 128
        context.Point.PixelsPerUnit = 40.0;
        context.Point.Formula.MaxIterations = 1;
        context.EdgeDivisor = static_cast<int16_t>(1 << (d.Accuracy == 0 ? 1 : d.Accuracy));
        context.CalcAllPoints = d.Accuracy == 0;
        RecordingSink sink;
        Draw(context, sink, 0, 0, d.Span, d.Span);
        std::vector<SinkCall> expected(2 * d.SamplesPerEdge, SinkCall{SinkCall::Poll});
        expected.push_back({SinkCall::Fill, 0, 0, d.Span, d.Span, 128});
        EXPECT_EQ(sink.Calls, expected) << "span " << d.Span << ", accuracy " << d.Accuracy;
        EXPECT_EQ(sink.Points, 1 + 4 * d.SamplesPerEdge);
    }
}

TEST(BlockMiddle, TruncatesTowardZeroWithoutWrapping) {
    EXPECT_EQ(BlockMiddle(0, 11), 5);
    EXPECT_EQ(BlockMiddle(0, -1), 0);
    EXPECT_EQ(BlockMiddle(-3, 0), -1);
    EXPECT_EQ(BlockMiddle(16383, 32766), 24574);
    EXPECT_EQ(BlockMiddle(32766, 32766), 32766);
}

TEST(EdgeSampleOrder, TakesTheSamplesAtMultiplesOfTheStepInPairs) {
    for (const DensityCase& d : DensityCases) {
        RenderContext context;
        context.EdgeDivisor = static_cast<int16_t>(1 << (d.Accuracy == 0 ? 1 : d.Accuracy));
        context.CalcAllPoints = d.Accuracy == 0;
        const int16_t l = 5;
        const int16_t t = 3;
        const auto r = static_cast<int16_t>(l + d.Span);
        const auto b = static_cast<int16_t>(t + d.Span);
        const EdgeSampleOrder order(context, l, t, r, b);
        ASSERT_EQ(order.Count(), 4 * d.SamplesPerEdge) << "span " << d.Span;
        const int32_t step = d.Accuracy == 0 ? 1 : std::max(d.Span / (1 << d.Accuracy), 1);
        for (int32_t p = 0; p < d.SamplesPerEdge; ++p) {
            const int32_t i = p * step;
            const int32_t v = 2 * d.SamplesPerEdge + 2 * p;
            const int32_t expected[4][3] = {
                {2 * p, l + i, t}, {2 * p + 1, r - i, b}, {v, l, b - i}, {v + 1, r, t + i}};
            for (const auto& e : expected) {
                int16_t x = 0;
                int16_t y = 0;
                order.Point(e[0], x, y);
                EXPECT_EQ(x, e[1]) << "sample " << e[0] << ", span " << d.Span;
                EXPECT_EQ(y, e[2]) << "sample " << e[0] << ", span " << d.Span;
            }
        }
    }
}

// A key already waiting stops the rendering after the first pair of samples.
struct WaitingKeyCase {
    const char* Name;
    int16_t Width;
    int16_t Height;
    bool Narrow;
};

const WaitingKeyCase WaitingKeyCases[] = {
    {"wide", 64, 48, false},
    {"eleven-wide", 11, 40, true},
    {"eleven-high", 40, 11, true},
};

TEST_P(DrawBlockRenderer, KeyAlreadyWaitingLeavesOnlyTheProvisionalFill) {
    for (const WaitingKeyCase& k : WaitingKeyCases) {
        const auto r = static_cast<int16_t>(k.Width - 1);
        const auto b = static_cast<int16_t>(k.Height - 1);
        const RenderContext reference = BoundaryContext(k.Height);
        RenderContext context = reference;
        RecordingSink sink(1);
        Draw(context, sink, 0, 0, r, b);
        std::vector<SinkCall> expected{{SinkCall::Poll}};
        if (k.Narrow) {
            const std::vector<SinkCall> plots = ColumnPlots(reference, 0, 0, r, b);
            expected.insert(expected.end(), plots.begin(), plots.end());
        } else {
            expected.push_back(
                {SinkCall::Fill, 0, 0, r, b, PointColor(reference.Point, r / 2, b / 2)});
        }
        EXPECT_EQ(sink.Calls, expected) << k.Name;
        EXPECT_EQ(context.StopRequested, 1) << k.Name;
    }
}

// A key that arrives at the K-th poll: that poll is the last; the block being sampled is not
// filled as uniform but gets its provisional fill, or its points when narrow; every pending
// block returns at once.
TEST_P(DrawBlockRenderer, StopAtEveryPollEndsAsTheRecursionLeavesIt) {
    const RenderContext reference = BoundaryContext(40, 300);
    RecordingSink full;
    RenderContext fullContext = reference;
    DrawBlockPlain(fullContext, full, 0, 0, 55, 39);
    ASSERT_GT(full.Polls, 20);
    ASSERT_GT(std::count_if(full.Calls.begin(), full.Calls.end(),
                            [](const SinkCall& c) { return c.What == SinkCall::Plot; }),
              0)
        << "no narrow block to stop in";

    int provisional = 0;
    int narrow = 0;
    for (int64_t k = 1; k <= full.Polls; ++k) {
        RenderContext context = reference;
        RecordingSink sink(k);
        Draw(context, sink, 0, 0, 55, 39);
        if (!GetParam().Plain) {
            ASSERT_EQ(sink.Calls, PlainCalls(reference, 0, 0, 55, 39, k)) << "stop at poll " << k;
        }
        ASSERT_EQ(sink.Polls, k);
        ASSERT_EQ(context.StopRequested, 1);

        // Up to the key, the rendering is the one that no key stops.
        const size_t tail = AfterLastPoll(sink.Calls);
        const size_t fullTail = AfterPoll(full.Calls, k);
        ASSERT_TRUE(
            std::equal(sink.Calls.begin(), sink.Calls.begin() + static_cast<ptrdiff_t>(tail),
                       full.Calls.begin(), full.Calls.begin() + static_cast<ptrdiff_t>(fullTail)))
            << "the calls before the key differ, poll " << k;
        ASSERT_LT(tail, sink.Calls.size()) << "nothing drawn after the stop at poll " << k;
        const SinkCall& first = sink.Calls[tail];
        if (first.What == SinkCall::Fill) {
            EXPECT_EQ(sink.Calls.size(), tail + 1) << "more than the provisional fill, poll " << k;
            // The block being sampled is one that would be split, in its centre's colour, as the
            // rendering without the key fills it too.
            EXPECT_TRUE(first.Right - first.Left > 10 && first.Bottom - first.Top > 10)
                << "a narrow block filled after the stop at poll " << k << ": " << first;
            EXPECT_EQ(first.Color, PointColor(reference.Point, BlockMiddle(first.Left, first.Right),
                                              BlockMiddle(first.Top, first.Bottom)))
                << "poll " << k;
            EXPECT_NE(std::find(full.Calls.begin() + static_cast<ptrdiff_t>(fullTail),
                                full.Calls.end(), first),
                      full.Calls.end())
                << "a fill the rendering without the key does not make, poll " << k;
            ++provisional;
            continue;
        }
        // The narrow block's points: a whole rectangle, column by column.
        const SinkCall& last = sink.Calls.back();
        const std::vector<SinkCall> drawn(sink.Calls.begin() + static_cast<ptrdiff_t>(tail),
                                          sink.Calls.end());
        EXPECT_EQ(drawn, ColumnPlots(reference, first.Left, first.Top, last.Left, last.Top))
            << "stop at poll " << k;
        EXPECT_TRUE(last.Left - first.Left <= 10 || last.Top - first.Top <= 10);
        ++narrow;
    }
    EXPECT_GT(provisional, 0);
    EXPECT_GT(narrow, 0);
}

TEST_P(DrawBlockRenderer, DrawsNothingVisibleForAnEmptyClient) {
    for (const auto& [r, b] : {std::pair<int16_t, int16_t>{-1, 20}, {20, -1}, {-1, -1}}) {
        RenderContext context = BoundaryContext(21);
        RecordingSink sink;
        Draw(context, sink, 0, 0, r, b);
        if (!GetParam().Plain) {
            EXPECT_EQ(sink.Calls, PlainCalls(BoundaryContext(21), 0, 0, r, b));
        }
        for (const SinkCall& c : sink.Calls) {
            EXPECT_NE(c.What, SinkCall::Plot);
            if (c.What == SinkCall::Fill) {
                EXPECT_TRUE(c.Right < c.Left || c.Bottom < c.Top) << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, DrawBlockRenderer, testing::ValuesIn(Renderers),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every renderer makes the plain recursion's calls, in its order, for every view of the table.
class DrawBlockViews : public testing::TestWithParam<std::tuple<Renderer, View>> {};

TEST_P(DrawBlockViews, MakeThePlainRecursionsCallsInItsOrder) {
    const auto& [renderer, view] = GetParam();
    if (!PointBackendAvailable(renderer.Backend)) {
        GTEST_SKIP();
    }
    const auto r = static_cast<int16_t>(view.Width - 1);
    const auto b = static_cast<int16_t>(view.Height - 1);
    RenderContext plainContext = ContextFor(view);
    RecordingSink plain;
    DrawBlockPlain(plainContext, plain, 0, 0, r, b);

    RenderContext context = ContextFor(view);
    RecordingSink sink;
    Draw(renderer, context, sink, 0, 0, r, b);
    ASSERT_EQ(sink.Calls.size(), plain.Calls.size());
    for (size_t i = 0; i < plain.Calls.size(); ++i) {
        ASSERT_EQ(sink.Calls[i], plain.Calls[i]) << "call " << i;
    }
    EXPECT_EQ(sink.Points, plain.Points);
}

const Renderer BatchedRenderers[] = {Renderers[1], Renderers[2], Renderers[3]};

INSTANTIATE_TEST_SUITE_P(Views, DrawBlockViews,
                         testing::Combine(testing::ValuesIn(BatchedRenderers),
                                          testing::ValuesIn(RendererViews)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).Name) + "_" +
                                                std::get<1>(info.param).Name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(DrawBlock, GivesTheSameCallsEveryTime) {
    for (const View& view : RendererViews) {
        std::vector<SinkCall> first;
        for (int run = 0; run < 3; ++run) {
            RenderContext context = ContextFor(view);
            RecordingSink sink;
            DrawBlock(context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                      static_cast<int16_t>(view.Height - 1));
            if (run == 0) {
                first = sink.Calls;
            } else {
                ASSERT_EQ(sink.Calls, first) << view.Name << ", run " << run;
            }
        }
    }
}

} // namespace
