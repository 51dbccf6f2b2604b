// A deep view's points are counted in batches by every renderer (several pixels at a time where
// the processor allows) and one by one by the plain recursion: the colours, and so every call,
// must be the same.

#include "engine/deep_plane_view.h"
#include "engine/draw_block.h"
#include "engine/index_image.h"
#include "engine/parallel_render.h"
#include "engine/point_colors_ahead.h"
#include "tests/engine/deep/deep_test_views.h"
#include "tests/engine/draw_block_test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct DeepCase {
    const char* Name;
    PlanePlace (*Place)(int bits);
    const char* Extent;
    double OffsetX; // pixels, as ViewAround takes them
    double OffsetY;
    int FractalType;
    int32_t Limit;
};

void PrintTo(const DeepCase& c, std::ostream* os) {
    *os << c.Name;
}

PlanePlace Period135(int bits) {
    return PlaceFromText(Period135Re, Period135Im, bits);
}

// "mandel" in doubles (the lanes), a minibrot seen from outside where the tables skip most
// updates and pixels rebase, below doubles' exponents, and a type counted one pixel at a time.
const DeepCase Cases[] = {
    {"mandel", MandelTip, "1e-20", 0.31, 0.27, 0, 3000},
    {"minibrot", Period135, "1e-100", 19, 0, 0, 3000},
    {"wide_exponent", MandelTip, "1e-300", 0.31, 0.27, 0, 3000},
    {"mandel4", Mandel4Tip, "1e-20", 0.31, 0.27, 1, 3000},
};

constexpr int16_t Width = 48;
constexpr int16_t Height = 36;

class DeepDrawBlock : public testing::TestWithParam<DeepCase> {
protected:
    void SetUp() override {
        const DeepCase& c = GetParam();
        const DeepView view = ViewAround(c.Place, c.Extent, c.OffsetX, c.OffsetY, Width, Height);
        const ParsedPlaneView parsed =
            PlaneViewFromText(view.Left.ToText(), view.Top.ToText(), view.Extent.ToText());
        ASSERT_TRUE(parsed.View && parsed.View->Deep) << parsed.Error;
        static_cast<PlaneView&>(Params) = *parsed.View;
        Params.MaxIterations = c.Limit;
        Params.FractalType = c.FractalType;
        Deep = DeepColorsFor(Params, Width, Height, [] { return false; });
        ASSERT_NE(Deep, nullptr);
    }

    RenderContext Context() const { return RenderContextFor(Params, Height, Deep.get()); }

    std::vector<SinkCall> PlainCalls() const {
        RenderContext context = Context();
        RecordingSink sink;
        DrawBlockPlain(context, sink, 0, 0, Width - 1, Height - 1);
        return sink.Calls;
    }

    FractalParams Params;
    std::unique_ptr<DeepPointColors> Deep;
};

TEST_P(DeepDrawBlock, BatchesMakeThePlainRecursionsCalls) {
    const std::vector<SinkCall> plain = PlainCalls();
    RenderContext context = Context();
    RecordingSink sink;
    DrawBlock(context, sink, 0, 0, Width - 1, Height - 1);
    EXPECT_EQ(sink.Calls, plain);

    // With colours computed ahead on other threads, piece by piece through their cache.
    RenderContext ahead = Context();
    RecordingSink aheadSink;
    {
        PointColorsAhead colors(ahead, Width, Height, 3);
        DrawBlock(ahead, aheadSink, 0, 0, Width - 1, Height - 1);
    }
    EXPECT_EQ(aheadSink.Calls, plain);
}

TEST_P(DeepDrawBlock, AllCoresGiveThePlainRecursionsImage) {
    IndexImage plain(Width, Height);
    {
        RenderContext context = Context();
        IndexImageSink sink(plain);
        DrawBlockPlain(context, sink, 0, 0, Width - 1, Height - 1);
    }
    IndexImage image(Width, Height);
    ParallelRender how;
    how.Threads = 4;
    RenderImage(Context(), image, how);
    EXPECT_EQ(image.Pixels, plain.Pixels);
    const std::set<uint8_t> colors(plain.Pixels.begin(), plain.Pixels.end());
    EXPECT_GE(colors.size(), 4u) << "the view has too little detail to test anything";
}

INSTANTIATE_TEST_SUITE_P(Views, DeepDrawBlock, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<DeepCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
