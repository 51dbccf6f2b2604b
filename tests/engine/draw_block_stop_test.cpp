// A key that comes while slow points are computed ends the rendering at once, on the program's
// thread alone and with colours computed ahead on every core: the rendering looks for it while
// it computes, and what it drew and polled before it saw the key is what the plain recursion
// draws and polls.

#include "draw_block_test_support.h"
#include "engine/draw_block.h"
#include "engine/point_colors_ahead.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// When the key comes: waiting at the start, at the K-th poll, or some time into the rendering
// (landing wherever the rendering is then, most often in the middle of a slow point).
struct Moment {
    const char* Name;
    int64_t AtPoll = 0;                  // 0: not at a poll
    std::chrono::milliseconds After{-1}; // negative: not by time
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.Name;
}

const Moment Waiting{"waiting", 0, std::chrono::milliseconds(0)};
const Moment Poll1{"poll1", 1};
const Moment Poll2{"poll2", 2};
const Moment Poll7{"poll7", 7};
const Moment After20ms{"after20ms", 0, std::chrono::milliseconds(20)};
const Moment After150ms{"after150ms", 0, std::chrono::milliseconds(150)};
const Moment After600ms{"after600ms", 0, std::chrono::milliseconds(600)};

// A view in which many points take every one of their iterations, and the moments that come
// before its rendering would end.
struct SlowRendering {
    View Shown;
    std::vector<Moment> Keys;
};

// The inside of "mandelfn" with sin, half a million updates through the complex function for
// each such point, over the whole view and in a strip eleven pixels wide that is computed point
// by point after its first poll; and "mandel" near the seahorse valley, and in a strip across the
// neck of the main cardioid at a limit a hundred times higher.
// clang-format off
const SlowRendering SlowRenderings[] = {
    {{"mandelfn-sin", 160, 120,
      {{.LeftX = -4.0, .TopY = 3.0, .YExtent = 6.0}, {.MaxIterations = 500000, .FractalType = 2},
       {.Accuracy = 1}}},
     {Waiting, Poll2, Poll7, After20ms, After150ms, After600ms}},
    {{"mandelfn-sin-strip", 11, 300,
      {{.LeftX = -0.8, .TopY = 3.0, .YExtent = 6.0}, {.MaxIterations = 500000, .FractalType = 2},
       {.Accuracy = 1}}},
     {Waiting, Poll1, After20ms, After150ms, After600ms}},
    {{"mandel-seahorse", 128, 96,
      {{.LeftX = -0.7463, .TopY = 0.1102, .YExtent = 0.005}, {.MaxIterations = 500000},
       {.Accuracy = 3}}},
     {Waiting, Poll2, Poll7, After20ms, After150ms}},
    {{"mandel-neck-strip", 11, 160,
      {{.LeftX = -0.76, .TopY = 0.15, .YExtent = 0.3}, {.MaxIterations = 50000000},
       {.Accuracy = 1}}},
     // Its first poll comes only after a centre of fifty million updates.
     {Waiting, After20ms, After150ms, After600ms}},
};
// clang-format on

using KeyCase = std::tuple<View, Moment, bool /* all cores */>;

std::vector<KeyCase> KeyCases() {
    std::vector<KeyCase> cases;
    for (const SlowRendering& r : SlowRenderings) {
        for (const Moment& m : r.Keys) {
            cases.emplace_back(r.Shown, m, false);
            cases.emplace_back(r.Shown, m, true);
        }
    }
    return cases;
}

// Records every call, and answers every look once the key has come. The rendering's looks are
// its polls (one after every pair of edge samples, recorded) and the looks it makes meanwhile,
// while it computes (not recorded: they are no part of the recursion).
class KeyAtMomentSink : public RecordingSink {
public:
    explicit KeyAtMomentSink(const Moment& moment) : When(moment), Start(Clock::now()) {
        if (When.After.count() == 0) {
            Arrived = Start;
        }
    }

    bool PollStop() {
        RecordingSink::PollStop();
        if (!Arrived && When.AtPoll != 0 && Polls == When.AtPoll) {
            Arrived = Clock::now();
        }
        return Look();
    }
    bool PollStopMeanwhile() { return Look(); }

    std::optional<Clock::time_point> ArrivedAt() const {
        if (!Arrived && When.After.count() >= 0) {
            return Start + When.After;
        }
        return Arrived;
    }

    bool MomentMissed = false;
    int64_t LooksAfterTheKey = 0;
    // How many calls were made when a look first found the key (its own poll included).
    std::optional<size_t> CallsBeforeTheStop;

private:
    bool Look() {
        if (!Arrived && When.After.count() > 0 && Clock::now() - Start >= When.After) {
            Arrived = Start + When.After;
        }
        // A moment that the rendering never reaches would leave it to run for minutes. The bound
        // is far above the moments' own: the seventh poll of the seahorse comes after 2 s under
        // the sanitizers on a quiet machine of ours, and a loaded or slower one takes longer.
        if (!Arrived && Clock::now() - Start >= std::chrono::seconds(60)) {
            MomentMissed = true;
            Arrived = Clock::now();
        }
        if (!Arrived) {
            return false;
        }
        ++LooksAfterTheKey;
        if (!CallsBeforeTheStop) {
            CallsBeforeTheStop = Calls.size();
        }
        return true;
    }

    Moment When;
    Clock::time_point Start;
    std::optional<Clock::time_point> Arrived;
};

// Runs the plain recursion while its calls are those expected, and ends it once they are all
// made: the check costs no more than the part of the rendering it checks.
struct PrefixChecked {};
class PrefixCheckingSink {
public:
    explicit PrefixCheckingSink(const std::vector<SinkCall>& expected) : Expected(expected) {}

    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        Check({SinkCall::Plot, x, y, x, y, colorIndex});
    }
    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        Check({SinkCall::Fill, left, top, right, bottom, colorIndex});
    }
    bool PollStop() {
        Check({SinkCall::Poll});
        return false;
    }

    std::optional<size_t> FirstDifference;

private:
    void Check(const SinkCall& call) {
        if (Matched == Expected.size()) {
            throw PrefixChecked{};
        }
        if (!(call == Expected[Matched])) {
            FirstDifference = Matched;
            throw PrefixChecked{};
        }
        if (++Matched == Expected.size()) {
            throw PrefixChecked{};
        }
    }

    const std::vector<SinkCall>& Expected;
    size_t Matched = 0;
};

// The index of the first call that the plain recursion does not make in that place, if any.
std::optional<size_t> DifferenceFromThePlainRecursion(const View& view,
                                                      const std::vector<SinkCall>& calls) {
    if (calls.empty()) {
        return std::nullopt;
    }
    RenderContext context = ContextFor(view);
    PrefixCheckingSink sink(calls);
    try {
        DrawBlockPlain(context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                       static_cast<int16_t>(view.Height - 1));
    } catch (const PrefixChecked&) {
    }
    return sink.FirstDifference;
}

class KeyWhileComputing : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyWhileComputing, EndsTheRenderingAtOnceAfterThePlainRecursionsCalls) {
    const auto& [view, moment, allCores] = GetParam();
    RenderContext context = ContextFor(view);
    KeyAtMomentSink sink(moment);
    {
        std::optional<PointColorsAhead> ahead;
        if (allCores) {
            ahead.emplace(context, view.Width, view.Height);
        }
        DrawBlock(context, sink, 0, 0, static_cast<int16_t>(view.Width - 1),
                  static_cast<int16_t>(view.Height - 1));
    }
    const Clock::time_point ended = Clock::now();

    ASSERT_EQ(context.StopRequested, 1) << "the rendering ended before the key came";
    ASSERT_FALSE(sink.MomentMissed) << "the rendering never came to the moment of the key";
    ASSERT_TRUE(sink.ArrivedAt().has_value());
    ASSERT_TRUE(sink.CallsBeforeTheStop.has_value()) << "no look found the key";
    // One look finds the key and the rendering asks no more.
    EXPECT_EQ(sink.LooksAfterTheKey, 1);
    // A key ends it within about a millisecond; a point or a small block computed to its end
    // would take from tens of milliseconds to seconds here.
    const auto late =
        std::chrono::duration_cast<std::chrono::milliseconds>(ended - *sink.ArrivedAt());
    EXPECT_LT(late.count(), 500) << "the rendering went on " << late.count() << " ms after the key";

    const std::vector<SinkCall> before(
        sink.Calls.begin(), sink.Calls.begin() + static_cast<ptrdiff_t>(*sink.CallsBeforeTheStop));
    const std::optional<size_t> difference = DifferenceFromThePlainRecursion(view, before);
    EXPECT_FALSE(difference.has_value()) << "call " << *difference << " before the stop, "
                                         << before[*difference] << ", is not the plain recursion's";

    // After the stop, at most the provisional fill of the block being sampled, in the colour of
    // its centre; a small block is left as it was.
    ASSERT_LE(sink.Calls.size(), before.size() + 1);
    if (sink.Calls.size() == before.size() + 1) {
        const SinkCall& fill = sink.Calls.back();
        ASSERT_EQ(fill.What, SinkCall::Fill) << fill;
        EXPECT_TRUE(fill.Right - fill.Left > 10 && fill.Bottom - fill.Top > 10) << fill;
        EXPECT_EQ(fill.Color, PointColor(context.Point, BlockMiddle(fill.Left, fill.Right),
                                         BlockMiddle(fill.Top, fill.Bottom)));
    }
}

std::string CaseName(const View& v, const Moment& m, bool allCores) {
    std::string name = std::string(v.Name) + "_" + m.Name + (allCores ? "_allcores" : "_onethread");
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Moments, KeyWhileComputing, testing::ValuesIn(KeyCases()),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });

} // namespace
