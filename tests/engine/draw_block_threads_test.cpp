/*
 * Checks that RenderImage, spread over threads, gives the same pixels and statistics as one
 * sequential DrawBlockPlain over the same view. Sequential builds the reference, and the
 * parameterised suite compares it with every pairing of a ThreadCase and a view. The tests after
 * it all draw the first large view, to check repeated runs, several renderings on one crew,
 * progress reports and refused thread starts. Where threads are counted, Started is read as a
 * difference from a value saved before rendering, while Live must be back at zero once the work is
 * over.
 */
#include "draw_block_test_support.h"
#include "engine/draw_block.h"
#include "engine/parallel_render.h"
#include "engine/worker_threads.h"

#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The image and the statistics of one plain DrawBlock over the whole client area.
struct Sequential {
    explicit Sequential(const View& view) : Image(view.Width, view.Height) {
        RenderContext context = ContextFor(view);
        IndexImageSink sink(Image);
        // Right and bottom are the last pixels drawn, not one past them, hence the minus one: the
        // 1x50 view "one-column" is drawn from 0,0 to 0,49.
        DrawBlockPlain(context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                       static_cast<int16_t>(view.Height - 1));
        // The counts grow in the sink during drawing, so they are taken after the call and before
        // the local sink goes away.
        Stats = sink.Stats;
    }
    IndexImage Image;
    RenderStats Stats;
};

struct ThreadCase {
    int Threads;
    PointBackend Backend;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ThreadCase.
void PrintTo(const ThreadCase& t, std::ostream* os) {
    *os << t.Threads << " threads, " << PointBackendName(t.Backend);
}

class DrawBlockThreads : public testing::TestWithParam<std::tuple<ThreadCase, View>> {};

TEST_P(DrawBlockThreads, GiveTheImageAndStatisticsOfTheSequentialRendering) {
    const auto& [threads, view] = GetParam();
    // Must come before any rendering with this backend. GTEST_SKIP returns from the test, so the
    // case is reported as skipped rather than passed.
    if (!PointBackendAvailable(threads.Backend)) {
        GTEST_SKIP();
    }
    const Sequential expected(view);
    IndexImage image(view.Width, view.Height);
    ParallelRender how;
    how.Threads = threads.Threads;
    how.Backend = threads.Backend;
    const RenderStats stats = RenderImage(ContextFor(view), image, how);
    // Each counter is compared on its own, so a failure names the one that differs, and a mismatch
    // here still lets the pixels be checked.
    EXPECT_EQ(stats.Points, expected.Stats.Points);
    EXPECT_EQ(stats.Fills, expected.Stats.Fills);
    EXPECT_EQ(stats.Plots, expected.Stats.Plots);
    EXPECT_EQ(stats.Polls, expected.Stats.Polls);
    for (int y = 0; y < view.Height; ++y) {
        for (int x = 0; x < view.Width; ++x) {
            // ASSERT stops at the first differing pixel; with EXPECT a wrong 640x360 image could
            // report 230400 failures.
            ASSERT_EQ(image.At(x, y), expected.Image.At(x, y)) << "pixel " << x << "," << y;
        }
    }
}

// Combined with the 22 shared views this makes 132 cases, and 18 more with the three large ones.
// Seven threads also meet views with fewer rows than threads, such as the 70x1 "one-row".
const ThreadCase ThreadCases[] = {
    {1, PointBackend::Avx2},     {2, PointBackend::Avx2},   {7, PointBackend::Avx2},
    {7, PointBackend::Portable}, {2, PointBackend::Avx512}, {7, PointBackend::Avx512},
};

// Views large enough that many blocks are shared between threads, besides the small table.
// clang-format off
const View LargeViews[] = {
    {"large-boundary", 640, 360,
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 1500},
      {.Accuracy = 3}}},
    {"large-default", 500, 375},
    {"large-all-points", 300, 420,
     {{.LeftX = -1.8, .TopY = 1.2, .YExtent = 2.4}, {.MaxIterations = 200, .FractalType = 6},
      {.CalcAllPoints = 1}}},
};
// clang-format on

std::string CaseName(const ThreadCase& t, const View& v) {
    std::string name =
        std::to_string(t.Threads) + "threads_" + PointBackendName(t.Backend) + "_" + v.Name;
    // gtest accepts only letters, digits and underscores in a parameter name, so "madelfn+exp-cos"
    // ends up as "madelfn_exp_cos". Names within one instantiation must stay distinct after this
    // replacement, or gtest refuses the duplicates.
    for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char can hold, so the cast comes
        // first.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Views, DrawBlockThreads,
                         testing::Combine(testing::ValuesIn(ThreadCases),
                                          testing::ValuesIn(RendererViews)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// A second instantiation of the same suite needs a prefix of its own, here LargeViews beside
// Views.
INSTANTIATE_TEST_SUITE_P(LargeViews, DrawBlockThreads,
                         testing::Combine(testing::ValuesIn(ThreadCases),
                                          testing::ValuesIn(LargeViews)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

TEST(DrawBlockThreadsRepeated, GiveTheSameImageEveryTime) {
    const View& view = LargeViews[0];
    IndexImage first(view.Width, view.Height);
    ParallelRender how;
    // Backend and the other settings keep their defaults; the same settings object serves all five
    // renderings.
    how.Threads = 7;
    const RenderStats firstStats = RenderImage(ContextFor(view), first, how);
    for (int run = 0; run < 4; ++run) {
        IndexImage image(view.Width, view.Height);
        EXPECT_EQ(RenderImage(ContextFor(view), image, how), firstStats) << "run " << run;
        // Comparing to a bool keeps gtest from printing pixel values on failure.
        ASSERT_TRUE(image.Pixels == first.Pixels) << "run " << run;
    }
}

// Renderings on one crew, one after another, each with progress or without: the threads start
// once, every rendering is the sequential one, and no thread is left when the crew ends.
TEST(DrawBlockThreadsOnACrew, GiveTheSequentialRenderingEveryTimeOnThreadsStartedOnce) {
    const View& view = LargeViews[0];
    const Sequential expected(view);
    const int64_t startedBefore = CountWorkerThreads().Started;
    {
        // The inner scope ends the crew before Live is checked below; without it the crew's
        // threads would still be there to count.
        WorkerCrew crew(5);
        ASSERT_EQ(crew.Size(), 5);
        for (int run = 0; run < 3; ++run) {
            IndexImage image(view.Width, view.Height);
            ParallelRender how;
            how.Crew = &crew;
            // Only the middle run reports progress, so the crew goes from a rendering without it
            // to one with it and back again.
            if (run == 1) {
                how.Progress = [](double) {};
            }
            EXPECT_EQ(RenderImage(ContextFor(view), image, how), expected.Stats) << "run " << run;
            ASSERT_TRUE(image.Pixels == expected.Image.Pixels) << "run " << run;
        }
        // Five after three renderings means that each thread was started once; a fresh set for
        // every run would give 15.
        EXPECT_EQ(CountWorkerThreads().Started - startedBefore, 5);
    }
    EXPECT_EQ(CountWorkerThreads().Live, 0);
}

TEST(DrawBlockThreadsProgress, RisesToTheWholeImage) {
    const View& view = LargeViews[0];
    IndexImage image(view.Width, view.Height);
    std::vector<double> reports;
    ParallelRender how;
    how.Threads = 3;
    // The callback appends without a lock, so reports must not overlap, and none may arrive after
    // RenderImage returns, when the vector is read.
    how.Progress = [&reports](double done) { reports.push_back(done); };
    RenderImage(ContextFor(view), image, how);
    ASSERT_FALSE(reports.empty());
    // Exact on purpose: the last report has to be 1.0 itself, not a sum of shares that rounds to
    // just below it.
    EXPECT_EQ(reports.back(), 1.0);
    // Equal neighbours pass; only a step backwards fails.
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_LE(reports[i - 1], reports[i]);
    }
}

// A thread the system refuses, the first, a middle or the last of those asked for: those that
// started do its share, the calling thread when none did, and nothing else changes.
TEST(DrawBlockThreadsRefused, GiveTheImageAndStatisticsOfTheSequentialRendering) {
    const View& view = LargeViews[0];
    const Sequential expected(view);
    // Refused is the number of the start attempt that fails, counted from 1.
    struct Case {
        int Threads;
        int64_t Refused;
    };
    // With 7 threads, refusing attempt 1, 4 or 7 leaves 0, 3 or 6 workers; with 1 thread, refusing
    // attempt 1 leaves none.
    for (const auto& [threads, refused] : {Case{7, 1}, Case{7, 4}, Case{7, 7}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, attempt " + std::to_string(refused) +
                     " refused");
        const int64_t startedBefore = CountWorkerThreads().Started;
        IndexImage image(view.Width, view.Height);
        std::vector<double> reports;
        ParallelRender how;
        how.Threads = threads;
        how.Progress = [&reports](double done) { reports.push_back(done); };
        // Set right before the rendering, and set to 0, which matches no attempt, right after it,
        // so that the refusal cannot reach a later case or test. The attempt count is read in
        // between.
        ThreadSeams::RefuseThreadStart(refused);
        const RenderStats stats = RenderImage(ContextFor(view), image, how);
        const int64_t attempts = ThreadSeams::ThreadStartAttempts();
        ThreadSeams::RefuseThreadStart(0);
        // No start is tried after the refused one: for {7, 4} there are 4 attempts and 3 started
        // threads, not 7 attempts and 6 threads.
        EXPECT_EQ(attempts, refused) << "the threads were not asked for up to the refusal";
        EXPECT_EQ(CountWorkerThreads().Started - startedBefore, refused - 1);
        EXPECT_EQ(CountWorkerThreads().Live, 0);
        EXPECT_EQ(stats, expected.Stats);
        EXPECT_TRUE(image.Pixels == expected.Image.Pixels) << "the image differs";
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), 1.0);
    }
}

} // namespace
