// Calculate with point colours computed ahead on the other cores, against the plain recursion
// on the program's thread: the same image in the stored bitmap and on the window, the same
// looks for a key, the same stop at any of them (where the window's rendering ends at once);
// and nothing of the workers left afterwards.

#include "engine/draw_block_plain.h"
#include "engine/index_image.h"
#include "engine/point_colors_ahead.h"
#include "engine/worker_threads.h"
#include "resources/resource.h"
#include "tests/engine/draw_block_test_support.h"
#include "tests/ui/child_driver.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every formula type, accuracy 1, 3 and 5 and all points, odd client sizes and a client one
// pixel high.
// clang-format off
const View Views[] = {
    {"mandel-accuracy1", 161, 121,
     {{.LeftX = -2.1, .TopY = 1.25, .YExtent = 2.5}, {.MaxIterations = 100}, {.Accuracy = 1}}},
    {"boundary-accuracy3", 193, 109,
     {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 1500},
      {.Accuracy = 3}}},
    {"accuracy5", 131, 97,
     {{.LeftX = -0.75, .TopY = 0.3, .YExtent = 0.6}, {.MaxIterations = 400}, {.Accuracy = 5}}},
    {"all-points", 97, 81,
     {{.LeftX = -1.5, .TopY = 0.2, .YExtent = 0.4}, {.MaxIterations = 300},
      {.Accuracy = 1, .CalcAllPoints = 1}}},
    {"mandel4", 121, 91,
     {{.LeftX = -1.4, .TopY = 1.2, .YExtent = 2.4}, {.MaxIterations = 150, .FractalType = 1},
      {.Accuracy = 2}}},
    {"mandelfn-sin", 101, 75,
     {{.LeftX = -4.0, .TopY = 3.0, .YExtent = 6.0}, {.MaxIterations = 64, .FractalType = 2},
      {.Accuracy = 3}}},
    {"mandellambda", 121, 81,
     {{.LeftX = -1.0, .TopY = 2.0, .YExtent = 4.0}, {.MaxIterations = 200, .FractalType = 3},
      {.Accuracy = 3}}},
    {"madelfn+exp-cos", 91, 71,
     {{.LeftX = -3.0, .TopY = 2.0, .YExtent = 4.0},
      {.MaxIterations = 80, .FunctionIndex = 2, .FractalType = 4}, {.Accuracy = 2}}},
    {"manfn+zsqrd-log", 91, 71,
     {{.LeftX = -2.5, .TopY = 2.0, .YExtent = 4.0},
      {.MaxIterations = 80, .FunctionIndex = 9, .FractalType = 5}, {.Accuracy = 2}}},
    {"manowar", 121, 91,
     {{.LeftX = -1.8, .TopY = 1.2, .YExtent = 2.4}, {.MaxIterations = 250, .FractalType = 6},
      {.Accuracy = 5}}},
    {"one-pixel-high", 151, 1,
     {{.LeftX = -2.0, .TopY = 0.0, .YExtent = 0.05}, {.MaxIterations = 100}, {.Accuracy = 1}}},
};
// clang-format on

// The look for a key at which one is waiting: never, at the start, and part way.
const int64_t KeyAtPoll[] = {0, 1, 2, 7, 60};

// The plain recursion into an image of palette indices, a key waiting from poll StopAtPoll on.
// The window's rendering ends at once on the key: a small block whose points were still to come
// is left as it was, so the points that the plain recursion plots after the stop are not drawn.
class StoppingImageSink : public IndexImageSink {
public:
    StoppingImageSink(IndexImage& image, int64_t stopAtPoll)
        : IndexImageSink(image), StopAtPoll(stopAtPoll) {}
    bool PollStop() {
        IndexImageSink::PollStop();
        return Stopped();
    }
    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        if (!Stopped()) {
            IndexImageSink::PlotPoint(x, y, colorIndex);
        }
    }

private:
    bool Stopped() const { return StopAtPoll != 0 && Stats.Polls >= StopAtPoll; }

    int64_t StopAtPoll;
};

class CalculateThreadsTest : public ChildDriverTest {
protected:
    void TearDown() override {
        TestSeams::SetPeekHook({});
        ChildDriverTest::TearDown();
    }

    void SetView(const View& v) {
        SetClientSize(Child, v.Width, v.Height);
        Child->FractalType = v.Params.FractalType;
        Child->FunctionIndex = v.Params.FunctionIndex;
        Child->LeftX = v.Params.LeftX;
        Child->TopY = v.Params.TopY;
        Child->YExtent = v.Params.YExtent;
        Child->MaxIterations = v.Params.MaxIterations;
        Child->Accuracy = v.Params.Accuracy;
        Child->CalcAllPoints = v.Params.CalcAllPoints;
    }

    // Calculate, with a key posted at the keyAtPoll-th look for one (0: none); counts the looks.
    void Calculate(int64_t keyAtPoll) {
        Polls = 0;
        const HWND window = Child->HWindow;
        TestSeams::SetPeekHook([this, keyAtPoll, window] {
            if (++Polls == keyAtPoll) {
                TestSeams::PostKeyMessage(window, WM_KEYDOWN, 'A');
            }
        });
        TestSeams::RouteMenuCommand(Frame(), CM_CALCULATE);
        TestSeams::SetPeekHook({});
    }

    // The stored image and the window as palette indices; 255 where a pixel holds none.
    static IndexPixels Indices(const std::vector<COLORREF>& values) {
        IndexPixels indices;
        for (COLORREF value : values) {
            indices.push_back(value >> 24 == 1 ? static_cast<uint8_t>(value & 0xFF) : 255);
        }
        return indices;
    }

    int64_t Polls = 0;
};

class CalculateThreadsViews : public CalculateThreadsTest,
                              public testing::WithParamInterface<std::tuple<View, int64_t>> {};

TEST_P(CalculateThreadsViews, GiveTheImageAndPollsOfThePlainRecursionStoppedAtTheKey) {
    const auto& [view, keyAtPoll] = GetParam();
    SetView(view);
    Calculate(keyAtPoll);
    ASSERT_EQ(Child->ImageWidth, view.Width);
    ASSERT_EQ(Child->ImageHeight, view.Height);
    EXPECT_EQ(CountWorkerThreads().Live, 0) << "a worker outlived the rendering";

    IndexImage expected(static_cast<int16_t>(view.Width), static_cast<int16_t>(view.Height));
    // What no call draws holds no palette index (a client at most 11 pixels high left alone).
    std::fill(expected.Pixels.begin(), expected.Pixels.end(), uint8_t{255});
    RenderContext context = ContextFor(view);
    StoppingImageSink sink(expected, keyAtPoll);
    DrawBlockPlain(context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                   static_cast<int16_t>(view.Height - 1));

    EXPECT_EQ(Polls, sink.Stats.Polls) << "the looks for a key differ";
    EXPECT_EQ(Child->StopRequested, context.StopRequested);
    EXPECT_TRUE(Indices(StoredImage(Child)) == expected.Pixels) << "the stored image differs";
    EXPECT_TRUE(Indices(Surface(Child)) == expected.Pixels) << "the window differs";
    ProcessPending();
}

std::string CaseName(const View& v, int64_t keyAtPoll) {
    std::string name = std::string(v.Name) + "_key" + std::to_string(keyAtPoll);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Views, CalculateThreadsViews,
                         testing::Combine(testing::ValuesIn(Views), testing::ValuesIn(KeyAtPoll)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// A worker the system refuses, the first, a middle or the last: the same image and looks for a
// key as the plain recursion.
TEST_F(CalculateThreadsTest, AWorkerRefusedLeavesTheImageAndPollsOfThePlainRecursion) {
    const View& view = Views[1];
    SetView(view);
    const int64_t workers = PointColorsAhead::WorkersBesideTheCaller();
    if (workers == 0) {
        GTEST_SKIP() << "one core: Calculate starts no worker";
    }
    IndexImage expected(static_cast<int16_t>(view.Width), static_cast<int16_t>(view.Height));
    RenderContext context = ContextFor(view);
    StoppingImageSink sink(expected, 0);
    DrawBlockPlain(context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                   static_cast<int16_t>(view.Height - 1));
    for (const int64_t refused : {int64_t{1}, (workers + 1) / 2, workers}) {
        SCOPED_TRACE("attempt " + std::to_string(refused) + " refused");
        ThreadSeams::RefuseThreadStart(refused);
        Calculate(0);
        const int64_t attempts = ThreadSeams::ThreadStartAttempts();
        ThreadSeams::RefuseThreadStart(0);
        EXPECT_EQ(attempts, refused);
        EXPECT_EQ(CountWorkerThreads().Live, 0);
        EXPECT_EQ(Polls, sink.Stats.Polls) << "the looks for a key differ";
        EXPECT_TRUE(Indices(StoredImage(Child)) == expected.Pixels) << "the stored image differs";
        EXPECT_TRUE(Indices(Surface(Child)) == expected.Pixels) << "the window differs";
        ProcessPending();
    }
}

// Many renderings in a row, some stopped by a key: no worker, colour cache or window object is
// left of any of them.
TEST_F(CalculateThreadsTest, TwoHundredCalculatesLeaveNoThreadObjectOrMemoryBehind) {
    SetView(Views[1]);
    const auto run = [this](int i) {
        Calculate(i % 3 == 0 ? 5 : 0);
        ProcessPending();
    };
    // The first renderings make what the platform keeps for good (fonts, caches).
    for (int i = 0; i < 10; ++i) {
        run(i);
    }
    const TestSeams::LiveObjects objects = TestSeams::CountLiveObjects();
    const int64_t startedBefore = CountWorkerThreads().Started;
    for (int i = 0; i < 200; ++i) {
        run(i);
        ASSERT_EQ(CountWorkerThreads().Live, 0) << "a worker outlived rendering " << i;
        ASSERT_EQ(PointColorsAhead::CachesHeld(), 0) << "the colours outlived rendering " << i;
    }
    EXPECT_EQ(CountWorkerThreads().Started - startedBefore,
              200 * int64_t{PointColorsAhead::WorkersBesideTheCaller()})
        << "the renderings ran without all their workers";
    const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
    EXPECT_EQ(after.Windows, objects.Windows);
    EXPECT_EQ(after.DeviceContexts, objects.DeviceContexts);
    EXPECT_EQ(after.Bitmaps, objects.Bitmaps);
    EXPECT_EQ(after.Brushes, objects.Brushes);
    EXPECT_EQ(after.Palettes, objects.Palettes);
    EXPECT_EQ(after.LocalBlocks, objects.LocalBlocks);
}

} // namespace
