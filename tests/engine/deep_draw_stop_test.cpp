// A key that comes while a deep view's pixel is counted ends the rendering as it ends a shallow
// one: what was drawn and polled before the key is what the plain recursion draws and polls,
// and the pixel the key cut short is drawn in no colour, nor is anything that waited for it.
// After the key there is at most the provisional fill of a block being sampled, in the colour
// of its centre, and no poll.

#include "draw_block_test_support.h"
#include "engine/deep_plane_view.h"
#include "engine/draw_block.h"
#include "engine/point_colors_ahead.h"
#include "long_pixel_stops.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr int32_t Limit = 2000000000;

FractalParams ParamsOf(const LongPixelStop& c) {
    const ParsedPlaneView parsed = PlaneViewFromText(c.Left, c.Top, c.Extent);
    EXPECT_TRUE(parsed.View && parsed.View->Deep) << parsed.Error;
    FractalParams params;
    if (parsed.View) {
        static_cast<PlaneView&>(params) = *parsed.View;
    }
    params.MaxIterations = Limit;
    return params;
}

// Records every call. The key comes at the first look that a deep pixel makes on the rendering's
// thread, which only a pixel that runs long makes; every look finds it from then on.
class KeyInALongPixelSink : public RecordingSink {
public:
    bool PollStop() {
        RecordingSink::PollStop();
        return Look();
    }
    bool PollStopMeanwhile() { return Look(); }
    bool LookFromAPixel() {
        if (!CallsBeforeTheKey) {
            CallsBeforeTheKey = Calls.size();
        }
        return Look();
    }

    std::optional<size_t> CallsBeforeTheKey;

private:
    bool Look() const { return CallsBeforeTheKey.has_value(); }
};

// Records the calls of a rendering until it has made so many, then ends it.
struct EnoughCalls {};
struct FirstCallsSink : RecordingSink {
    explicit FirstCallsSink(size_t wanted) : Wanted(wanted) {}
    void PlotPoint(int16_t x, int16_t y, uint16_t colorIndex) {
        EndWhenEnough();
        RecordingSink::PlotPoint(x, y, colorIndex);
    }
    void FillBlock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t colorIndex) {
        EndWhenEnough();
        RecordingSink::FillBlock(left, top, right, bottom, colorIndex);
    }
    bool PollStop() {
        EndWhenEnough();
        return RecordingSink::PollStop();
    }
    void EndWhenEnough() const {
        if (Calls.size() == Wanted) {
            throw EnoughCalls{};
        }
    }
    size_t Wanted;
};

// The plain recursion's first calls; its pixels count whole, within a few seconds (a pixel
// still counting then is given no colour).
std::vector<SinkCall> PlainCalls(const FractalParams& params, const LongPixelStop& c,
                                 size_t wanted) {
    if (wanted == 0) {
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const std::unique_ptr<DeepPointColors> deep =
        DeepColorsFor(params, c.Width, c.Height,
                      [deadline] { return std::chrono::steady_clock::now() > deadline; });
    RenderContext context = RenderContextFor(params, c.Height, deep.get());
    FirstCallsSink sink(wanted);
    try {
        DrawBlockPlain(context, sink, 0, 0, static_cast<int16_t>(c.Width - 1),
                       static_cast<int16_t>(c.Height - 1));
    } catch (const EnoughCalls&) {
    }
    return sink.Calls;
}

using StopCase = std::tuple<LongPixelStop, bool /* all cores */>;
class KeyInADeepPixel : public testing::TestWithParam<StopCase> {};

TEST_P(KeyInADeepPixel, EndsTheRenderingAsInAShallowPixel) {
    const auto& [c, allCores] = GetParam();
    const FractalParams params = ParamsOf(c);
    KeyInALongPixelSink sink;
    // As the viewer does: the rendering's thread looks for the key, the other cores see what it
    // saw; the reference orbit and the tables are made before the key can come.
    bool armed = false;
    const std::thread::id renderingThread = std::this_thread::get_id();
    std::atomic<bool> seen{false};
    const std::unique_ptr<DeepPointColors> deep =
        DeepColorsFor(params, c.Width, c.Height, [&armed, &sink, &seen, renderingThread] {
            if (armed && std::this_thread::get_id() == renderingThread && sink.LookFromAPixel()) {
                seen.store(true, std::memory_order_relaxed);
            }
            return seen.load(std::memory_order_relaxed);
        });
    ASSERT_NE(deep, nullptr);
    ASSERT_FALSE(deep->Stopped());
    armed = true;
    RenderContext context = RenderContextFor(params, c.Height, deep.get());
    {
        std::optional<PointColorsAhead> ahead;
        if (allCores) {
            ahead.emplace(context, c.Width, c.Height);
        }
        DrawBlock(context, sink, 0, 0, static_cast<int16_t>(c.Width - 1),
                  static_cast<int16_t>(c.Height - 1));
        // Long pixels still under way on the other cores end now.
        seen.store(true, std::memory_order_relaxed);
    }

    ASSERT_TRUE(sink.CallsBeforeTheKey) << "no long pixel looked for the key";
    EXPECT_EQ(context.StopRequested, 1);
    const size_t beforeCount = *sink.CallsBeforeTheKey;
    const std::vector<SinkCall> before(sink.Calls.begin(),
                                       sink.Calls.begin() + static_cast<ptrdiff_t>(beforeCount));
    const std::vector<SinkCall> plain = PlainCalls(params, c, beforeCount);
    ASSERT_EQ(plain.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(before[i], plain[i]) << "call " << i << " before the key";
    }

    ASSERT_LE(sink.Calls.size(), before.size() + 1)
        << "drawn or polled after the key: " << sink.Calls[before.size()];
    if (sink.Calls.size() == before.size() + 1) {
        const SinkCall& fill = sink.Calls.back();
        ASSERT_EQ(fill.What, SinkCall::Fill) << fill;
        EXPECT_TRUE(fill.Right - fill.Left > 10 && fill.Bottom - fill.Top > 10) << fill;
        const int16_t mx = BlockMiddle(fill.Left, fill.Right);
        const int16_t my = BlockMiddle(fill.Top, fill.Bottom);
        const int32_t centre = deep->Count(mx, my);
        ASSERT_NE(centre, DeepPointColors::Unfinished)
            << "a fill in the colour of a centre cut short";
        EXPECT_EQ(fill.Color, ColorIndex(centre, Limit));
    }
}

std::vector<StopCase> StopCases() {
    std::vector<StopCase> cases;
    for (const LongPixelStop& c : LongPixelStops) {
        cases.emplace_back(c, false);
        cases.emplace_back(c, true);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Views, KeyInADeepPixel, testing::ValuesIn(StopCases()),
                         [](const auto& info) {
                             std::string name =
                                 std::string(std::get<0>(info.param).Name) +
                                 (std::get<1>(info.param) ? "_allcores" : "_onethread");
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
