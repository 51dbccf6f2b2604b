// The rendering with colours computed ahead on worker threads against the plain recursion: the
// same calls in the same order, the same polls, and the same stop at any poll; workers that
// publish what they compute, and stop within a piece of a batch when told.

#include "draw_block_test_support.h"
#include "engine/draw_block.h"
#include "engine/point_colors_ahead.h"
#include "engine/worker_threads.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Hands the processor to the workers at every poll, so that they get ahead of the rendering
// even on a machine with fewer cores than workers.
struct YieldingSink : RecordingSink {
    using RecordingSink::RecordingSink;
    bool PollStop() {
        std::this_thread::yield();
        return RecordingSink::PollStop();
    }
};

struct AheadCase {
    const char* Name;
    int Workers;
    bool Yield;    // the rendering yields at every poll
    bool AllKnown; // every colour is in the cache before the rendering starts
    PointBackend Backend = PointBackend::Avx2;
};

void PrintTo(const AheadCase& c, std::ostream* os) {
    *os << c.Name;
}

const AheadCase AheadCases[] = {
    {"1worker", 1, false, false},
    {"2workers-yielding", 2, true, false},
    {"7workers", 7, false, false},
    {"7workers-yielding-portable", 7, true, false, PointBackend::Portable},
    {"7workers-avx512", 7, false, false, PointBackend::Avx512},
    {"all-known", 0, false, true},
};

// The polls at which a key is found waiting: never, at the start, and part way.
const int64_t StopPolls[] = {0, 1, 2, 9, 40, 333};

template <class Sink>
void DrawAhead(const AheadCase& c, RenderContext& context, Sink& sink, const View& view) {
    const auto right = static_cast<int16_t>(view.Width - 1);
    const auto bottom = static_cast<int16_t>(view.Height - 1);
    PointColorCache known(view.Width, view.Height);
    if (c.AllKnown) {
        for (int16_t y = 0; y < view.Height; ++y) {
            for (int16_t x = 0; x < view.Width; ++x) {
                known.Publish(x, y, PointColor(context.Point, x, y));
            }
        }
        context.SharedColors = &known;
        DrawBlockWith(c.Backend, context, sink, 0, 0, right, bottom);
        return;
    }
    PointColorsAhead ahead(context, view.Width, view.Height, c.Workers, c.Backend);
    EXPECT_EQ(context.SharedColors != nullptr, c.Workers > 0);
    DrawBlockWith(c.Backend, context, sink, 0, 0, right, bottom);
}

class ColorsAheadThreads : public testing::TestWithParam<std::tuple<AheadCase, View, int64_t>> {};

TEST_P(ColorsAheadThreads, GiveTheCallsAndPollsOfThePlainRecursion) {
    const auto& [ahead, view, stopAtPoll] = GetParam();
    if (!PointBackendAvailable(ahead.Backend)) {
        GTEST_SKIP();
    }
    RenderContext plainContext = ContextFor(view);
    RecordingSink expected(stopAtPoll);
    DrawBlockPlain(plainContext, expected, 0, 0, static_cast<int16_t>(view.Width - 1),
                   static_cast<int16_t>(view.Height - 1));

    RenderContext context = ContextFor(view);
    std::vector<SinkCall> calls;
    int64_t polls = 0;
    if (ahead.Yield) {
        YieldingSink sink(stopAtPoll);
        DrawAhead(ahead, context, sink, view);
        calls = std::move(sink.Calls);
        polls = sink.Polls;
    } else {
        RecordingSink sink(stopAtPoll);
        DrawAhead(ahead, context, sink, view);
        calls = std::move(sink.Calls);
        polls = sink.Polls;
    }
    EXPECT_EQ(context.StopRequested, plainContext.StopRequested);
    EXPECT_EQ(polls, expected.Polls);
    ASSERT_EQ(calls.size(), expected.Calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(calls[i], expected.Calls[i]) << "call " << i;
    }
    if (!ahead.AllKnown) {
        EXPECT_EQ(context.SharedColors, nullptr) << "the context still points to the workers";
        EXPECT_EQ(CountWorkerThreads().Live, 0) << "a worker outlived its rendering";
    }
}

std::string CaseName(const AheadCase& a, const View& v, int64_t stopAtPoll) {
    std::string name = std::string(a.Name) + "_" + v.Name + "_stop" + std::to_string(stopAtPoll);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// A larger boundary view, where the workers have many blocks to share.
// clang-format off
const View LargerViews[] = {
    {"large-boundary", 480, 270,
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 1500},
      {.Accuracy = 3}}},
    {"large-mandelfn-sin", 241, 181,
     {{.LeftX = -4.0, .TopY = 3.0, .YExtent = 6.0}, {.MaxIterations = 200, .FractalType = 2},
      {.Accuracy = 3}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Views, ColorsAheadThreads,
                         testing::Combine(testing::ValuesIn(AheadCases),
                                          testing::ValuesIn(RendererViews),
                                          testing::ValuesIn(StopPolls)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(LargerViews, ColorsAheadThreads,
                         testing::Combine(testing::ValuesIn(AheadCases),
                                          testing::ValuesIn(LargerViews),
                                          testing::Values(int64_t{0}, int64_t{1}, int64_t{500})),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

// Workers left to themselves publish only colours PointColor gives; after they are stopped
// nothing of them runs.
TEST(ColorsAheadThreadsPublished, AreThePointColorsOfTheirPixels) {
    const View& view = LargerViews[0];
    RenderContext context = ContextFor(view);
    std::vector<int32_t> seen(static_cast<size_t>(view.Width) * view.Height, -1);
    {
        PointColorsAhead ahead(context, view.Width, view.Height, 3);
        ASSERT_NE(context.SharedColors, nullptr);
        // Reads while they publish; whatever is there must be right.
        for (int pass = 0; pass < 3; ++pass) {
            for (int16_t y = 0; y < view.Height; ++y) {
                for (int16_t x = 0; x < view.Width; ++x) {
                    const int32_t c = context.SharedColors->Find(x, y);
                    if (c >= 0) {
                        seen[static_cast<size_t>(y) * view.Width + x] = c;
                    }
                }
            }
        }
    }
    EXPECT_EQ(context.SharedColors, nullptr);
    EXPECT_EQ(CountWorkerThreads().Live, 0);
    for (int16_t y = 0; y < view.Height; ++y) {
        for (int16_t x = 0; x < view.Width; ++x) {
            const int32_t c = seen[static_cast<size_t>(y) * view.Width + x];
            if (c >= 0) {
                ASSERT_EQ(c, PointColor(context.Point, x, y)) << "pixel " << x << "," << y;
            }
        }
    }
}

// A worker the system refuses, the first, a middle or the last: the rendering makes the calls
// and polls of the plain recursion with the workers that started, or alone, stopped or not.
TEST(ColorsAheadThreadsRefused, GiveTheCallsAndPollsOfThePlainRecursion) {
    const View& view = LargerViews[0];
    const auto right = static_cast<int16_t>(view.Width - 1);
    const auto bottom = static_cast<int16_t>(view.Height - 1);
    for (const int64_t stopAtPoll : {int64_t{0}, int64_t{40}}) {
        RenderContext plainContext = ContextFor(view);
        RecordingSink expected(stopAtPoll);
        DrawBlockPlain(plainContext, expected, 0, 0, right, bottom);
        for (const int64_t refused : {1, 4, 7}) {
            SCOPED_TRACE("attempt " + std::to_string(refused) + " refused, stop at poll " +
                         std::to_string(stopAtPoll));
            RenderContext context = ContextFor(view);
            RecordingSink sink(stopAtPoll);
            ThreadSeams::RefuseThreadStart(refused);
            {
                PointColorsAhead ahead(context, view.Width, view.Height, 7);
                EXPECT_EQ(ThreadSeams::ThreadStartAttempts(), refused);
                // With no worker there are no colours to share.
                EXPECT_EQ(context.SharedColors != nullptr, refused > 1);
                EXPECT_EQ(PointColorsAhead::CachesHeld(), refused > 1 ? 1 : 0);
                DrawBlock(context, sink, 0, 0, right, bottom);
            }
            ThreadSeams::RefuseThreadStart(0);
            EXPECT_EQ(CountWorkerThreads().Live, 0);
            EXPECT_EQ(PointColorsAhead::CachesHeld(), 0);
            EXPECT_EQ(context.StopRequested, plainContext.StopRequested);
            EXPECT_EQ(sink.Polls, expected.Polls);
            EXPECT_TRUE(sink.Calls == expected.Calls) << "the calls differ";
        }
    }
}

// A client 21 pixels high: the whole area, examined by one worker, splits into four quadrants
// 11 pixels high, and each is drawn whole by one worker, point by point, in one batch of about
// 2640 colours. While the rendering waits at its first poll, the workers are deep in long
// batches.
// clang-format off
const View LongBatches[] = {
    {"long-batches-shallow", 480, 21,
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 1500},
      {.Accuracy = 3}}},
    // A piece of a shared batch here is one point (about a millisecond).
    {"long-batches-deep", 480, 21,
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 1000000},
      {.Accuracy = 3}}},
};
// clang-format on

constexpr int LongBatchWorkers = 4;

// The rendering's own sink, which at its first poll waits until the condition holds and then
// finds a key waiting.
struct WaitingSink {
    std::function<bool()> Until;
    int64_t Polls = 0;

    void PlotPoint(int16_t, int16_t, uint16_t) {}
    void FillBlock(int16_t, int16_t, int16_t, int16_t, uint16_t) {}
    bool PollStop() {
        if (++Polls == 1) {
            while (!Until()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    }
};

// Pixels whose colour the cache holds, but for those on the client's border and its centre:
// the first poll comes after the rendering has asked for the centre and some border samples.
int64_t InteriorColorsKnown(const PointColorCache& cache, const View& view) {
    int64_t known = 0;
    for (int16_t y = 1; y + 1 < view.Height; ++y) {
        for (int16_t x = 1; x + 1 < view.Width; ++x) {
            const bool centre = x == BlockMiddle(0, static_cast<int16_t>(view.Width - 1)) &&
                                y == BlockMiddle(0, static_cast<int16_t>(view.Height - 1));
            known += !centre && cache.Find(x, y) >= 0;
        }
    }
    return known;
}

int64_t ColorsKnown(const PointColorCache& cache, const View& view) {
    int64_t known = 0;
    for (int16_t y = 0; y < view.Height; ++y) {
        for (int16_t x = 0; x < view.Width; ++x) {
            known += cache.Find(x, y) >= 0;
        }
    }
    return known;
}

// The workers have all started and all ended: the whole subdivision is done.
std::function<bool()> WorkersFinished(int64_t startedBefore) {
    return [startedBefore] {
        return CountWorkerThreads().Started - startedBefore == LongBatchWorkers &&
               CountWorkerThreads().Live == 0;
    };
}

// While the rendering waits at its first poll, the cache fills with the colours of pixels it has
// not asked for: the workers work ahead of it, and what they compute is shared.
TEST(ColorsAheadThreadsPublished, ColoursOfPixelsTheRenderingHasNotAskedForYet) {
    const View& view = LongBatches[0];
    RenderContext context = ContextFor(view);
    const int64_t startedBefore = CountWorkerThreads().Started;
    PointColorsAhead ahead(context, view.Width, view.Height, LongBatchWorkers);
    ASSERT_NE(context.SharedColors, nullptr);
    WaitingSink sink{WorkersFinished(startedBefore)};
    DrawBlockWith(BestPointBackend(), context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                  static_cast<int16_t>(view.Height - 1));
    EXPECT_EQ(sink.Polls, 1);
    const PointColorCache& cache = *context.SharedColors;
    // Every pixel the whole rendering plots one by one is known, and all but a few are inside.
    RecordingSink whole;
    RenderContext plain = ContextFor(view);
    DrawBlockPlain(plain, whole, 0, 0, static_cast<int16_t>(view.Width - 1),
                   static_cast<int16_t>(view.Height - 1));
    int64_t plotted = 0;
    for (const SinkCall& call : whole.Calls) {
        if (call.What == SinkCall::Plot) {
            ++plotted;
            ASSERT_GE(cache.Find(call.Left, call.Top), 0) << call;
        }
    }
    EXPECT_GT(plotted, 1000);
    EXPECT_GT(InteriorColorsKnown(cache, view), plotted / 2);
    for (int16_t y = 0; y < view.Height; ++y) {
        for (int16_t x = 0; x < view.Width; ++x) {
            const int32_t c = cache.Find(x, y);
            if (c >= 0) {
                ASSERT_EQ(c, PointColor(context.Point, x, y)) << "pixel " << x << "," << y;
            }
        }
    }
}

// Told to stop in the middle of batches of thousands of points of a million iterations each,
// each worker ends the piece it is computing, not its batch or its block.
TEST(ColorsAheadThreadsStopped, EndWithinThePieceTheyAreComputing) {
    const View& view = LongBatches[1];
    RenderContext context = ContextFor(view);
    const int64_t startedBefore = CountWorkerThreads().Started;
    PointColorsAhead ahead(context, view.Width, view.Height, LongBatchWorkers);
    ASSERT_NE(context.SharedColors, nullptr);
    const PointColorCache& cache = *context.SharedColors;
    // Every worker well into its batch (or, should they publish nothing, all of them done).
    const std::function<bool()> finished = WorkersFinished(startedBefore);
    WaitingSink sink{
        [&] { return InteriorColorsKnown(cache, view) >= 50 * LongBatchWorkers || finished(); }};
    DrawBlockWith(BestPointBackend(), context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                  static_cast<int16_t>(view.Height - 1));
    ASSERT_EQ(CountWorkerThreads().Live, LongBatchWorkers) << "the workers had nothing left";
    const int64_t before = ColorsKnown(cache, view);
    ahead.StopWorkers();
    const int64_t after = ColorsKnown(cache, view);
    EXPECT_EQ(CountWorkerThreads().Live, 0);
    // A piece is one point here; what the workers had left of their batches is thousands.
    EXPECT_LE(after - before, 16 * LongBatchWorkers)
        << before << " colours known at the stop, " << after << " after it";
}

} // namespace
