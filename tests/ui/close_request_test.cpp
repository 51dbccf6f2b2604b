// A close asked for while a long rendering runs (the child's close box, "Close All" chosen with
// the pointer, the frame's close) ends the rendering at the look for a key that follows it,
// however slow its points are; the window goes as soon as Calculate has returned and leaves
// nothing behind. A key from the window system ends such a rendering as soon as it comes.

#include "engine/point_colors_ahead.h"
#include "engine/worker_threads.h"
#include "platform/test_seams.h"
#include "resources/resource.h"
#include "tests/ui/child_driver.h"

#include <QTimer>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

namespace {

using Clock = std::chrono::steady_clock;

class CloseRequestTest;

// One way of asking, and whether the frame goes with the child.
struct CloseWay {
    const char* Name;
    void (*Ask)(CloseRequestTest&);
    bool FrameGoes;
};

void PrintTo(const CloseWay& w, std::ostream* os) {
    *os << w.Name;
}

class CloseRequestTest : public ChildDriverTest,
                         public testing::WithParamInterface<std::tuple<CloseWay, int64_t>> {
public:
    using ChildDriverTest::Child;
    using ChildDriverTest::Frame;

protected:
    // The inside of "mandelfn" with sin at half a million iterations: a rendering of minutes,
    // with points of tens of milliseconds each.
    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, 64, 48);
        Child->FractalType = 2;
        Child->FunctionIndex = 0;
        Child->LeftX = -4.0;
        Child->TopY = 3.0;
        Child->YExtent = 6.0;
        Child->MaxIterations = 500000;
        ChildRef = Child;
        Before = TestSeams::CountLiveObjects();
    }
    void TearDown() override {
        TestSeams::SetPeekHook({});
        ChildDriverTest::TearDown();
    }

    // Calculate, the close asked for at the atPoll-th look for a key (0: from the window
    // system's queue, the first time the rendering lets it run).
    void CalculateAndAsk(const CloseWay& way, int64_t atPoll) {
        QObject pending;
        if (atPoll == 0) {
            QTimer::singleShot(0, &pending, [&] { Ask(way); });
            // The rendering lets the queue run at most every 16 ms: the first chance comes early.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        TestSeams::SetPeekHook([&, atPoll] {
            if (++Polls == atPoll) {
                Ask(way);
            }
        });
        TestSeams::RouteMenuCommand(Frame(), CM_CALCULATE);
        Returned = Clock::now();
        TestSeams::SetPeekHook({});
    }

    void Ask(const CloseWay& way) {
        Asked = true;
        AskedAt = Clock::now();
        PollsWhenAsked = Polls;
        ArrivedDuringRendering = Child->WindowDC != nullptr;
        way.Ask(*this);
    }

    TObjectRef<TMyMDIChild> ChildRef;
    TestSeams::LiveObjects Before;
    int64_t Polls = 0;
    int64_t PollsWhenAsked = 0;
    bool Asked = false;
    bool ArrivedDuringRendering = false;
    Clock::time_point AskedAt;
    Clock::time_point Returned;
};

const CloseWay CloseWays[] = {
    {"TheChildsCloseBox", [](CloseRequestTest& t) { TestSeams::CloseWindow(t.Child->HWindow); },
     false},
    {"CloseAll",
     [](CloseRequestTest& t) {
         ASSERT_TRUE(
             TestSeams::ChooseMenuItemWithPointer(t.Frame()->HWindow, "&Window", "C&lose All"));
     },
     false},
    {"TheFramesClose", [](CloseRequestTest& t) { TestSeams::CloseWindow(t.Frame()->HWindow); },
     true},
};

TEST_P(CloseRequestTest, EndsTheRenderingAtTheNextLookAndTheWindowGoes) {
    const auto& [way, atPoll] = GetParam();
    CalculateAndAsk(way, atPoll);
    ASSERT_TRUE(Asked) << "the rendering never came to the moment of the close";
    ASSERT_TRUE(ArrivedDuringRendering);
    ASSERT_NE(ChildRef.Get(), nullptr) << "the child went during its own rendering";
    EXPECT_EQ(Child->StopRequested, 1);
    // The look that follows the request ends the rendering: the same look when the request came
    // at one, else the next one or a look while a point is computed.
    EXPECT_LE(Polls - PollsWhenAsked, atPoll == 0 ? 1 : 0) << "the rendering looked on";
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(Returned - AskedAt);
    EXPECT_LT(late.count(), 500) << "Calculate went on " << late.count() << " ms after the close";
    EXPECT_EQ(CountWorkerThreads().Live, 0) << "a worker outlived the rendering";
    EXPECT_TRUE(IsWindow(ChildRef->HWindow)) << "the close came before Calculate returned";

    ProcessPending();
    EXPECT_EQ(ChildRef.Get(), nullptr) << "the close request was lost";
    const TestSeams::LiveObjects after = TestSeams::CountLiveObjects();
    if (way.FrameGoes) {
        EXPECT_EQ(Frame(), nullptr) << "the frame's close was lost";
        EXPECT_EQ(after.Windows, 0);
        ASSERT_EQ(HelpCalls.size(), 1u);
        EXPECT_EQ(HelpCalls[0].Command, static_cast<UINT>(HELP_QUIT));
    } else {
        EXPECT_EQ(after.Windows, Before.Windows - 1);
    }
    // The child's image, its device contexts, palette and palette block went with it.
    EXPECT_EQ(after.Bitmaps, Before.Bitmaps);
    EXPECT_EQ(after.DeviceContexts, Before.DeviceContexts);
    EXPECT_EQ(after.Brushes, Before.Brushes);
    EXPECT_EQ(after.Palettes, Before.Palettes - 1);
    EXPECT_EQ(after.LocalBlocks, Before.LocalBlocks - 1);
    EXPECT_EQ(after.Timers, Before.Timers);
}

std::string CaseName(const CloseWay& way, int64_t atPoll) {
    return std::string(way.Name) +
           (atPoll == 0 ? "_FromTheWindowSystem" : "_AtPoll" + std::to_string(atPoll));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseRequestTest,
    testing::Combine(testing::ValuesIn(CloseWays),
                     testing::Values(int64_t{0}, int64_t{1}, int64_t{3}, int64_t{12})),
    [](const auto& info) { return CaseName(std::get<0>(info.param), std::get<1>(info.param)); });

// A strip eleven pixels high across the inside of "mandelfn" with sin at half a million
// iterations: the rendering computes it point by point, with no look for a key of its own, for
// half a minute on one core.
class KeyDuringASlowStripTest : public ChildDriverTest,
                                public testing::WithParamInterface<int /* ms */> {
protected:
    void SetUp() override {
        ChildDriverTest::SetUp();
        SetClientSize(Child, 300, 11);
        Child->FractalType = 2;
        Child->FunctionIndex = 0;
        Child->LeftX = -4.0;
        Child->TopY = 0.11;
        Child->YExtent = 0.22;
        Child->MaxIterations = 500000;
    }
};

TEST_P(KeyDuringASlowStripTest, EndsTheRenderingAsSoonAsItComes) {
    ASSERT_EQ(ClientRect(Child).bottom, 11);
    QObject pending;
    Clock::time_point pressedAt;
    bool pressedDuring = false;
    QTimer::singleShot(GetParam(), &pending, [&] {
        pressedAt = Clock::now();
        pressedDuring = Child->WindowDC != nullptr;
        TestSeams::KeyboardInput(Child->HWindow, WM_KEYDOWN, 'A');
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TestSeams::RouteMenuCommand(Frame(), CM_CALCULATE);
    const Clock::time_point returned = Clock::now();
    ASSERT_TRUE(pressedDuring) << "the key came after the rendering";
    EXPECT_EQ(Child->StopRequested, 1);
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(returned - pressedAt);
    EXPECT_LT(late.count(), 500) << "Calculate went on " << late.count() << " ms after the key";
    EXPECT_EQ(CountWorkerThreads().Live, 0) << "a worker outlived the rendering";
    ProcessPending();
}

INSTANTIATE_TEST_SUITE_P(Moments, KeyDuringASlowStripTest, testing::Values(0, 100, 400),
                         [](const auto& info) {
                             return "After" + std::to_string(info.param) + "ms";
                         });

} // namespace
