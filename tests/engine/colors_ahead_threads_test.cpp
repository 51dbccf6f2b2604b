// The rendering with colours computed ahead on worker threads against the plain recursion: the
// same calls in the same order, the same polls, and the same stop at any poll.

#include "draw_block_test_support.h"
#include "engine/draw_block.h"
#include "engine/point_colors_ahead.h"
#include "engine/worker_threads.h"

#include <cctype>
#include <cstdint>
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

} // namespace
