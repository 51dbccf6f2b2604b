// Views that keep their numbers in full: when they do, how their texts read and write back, how
// a mouse selection steps them, and which renderings count them in full.

#include "engine/deep_plane_view.h"
#include "engine/render_context.h"
#include "engine/setting_rules.h"

#include <charconv>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

struct TextCase {
    const char* Name;
    const char* Left;
    const char* Top;
    const char* Extent;
};

std::string ThousandDigits() {
    std::string digits = "-0.7";
    for (int i = 0; i < 1000; ++i) {
        digits += static_cast<char>('0' + (i * 7 + 3) % 10);
    }
    return digits;
}

const std::string LongLeft = ThousandDigits();

const TextCase DeepTexts[] = {
    {"Seahorse1e20", "-0.74364388703715870475219150611477", "0.13182590420531197049", "1e-20"},
    {"Extent1e100", "-1.7499", "0.00000000000000000001", "3.5e-100"},
    {"ExtentPastDoubles", "-2.1", "1.25", "1e-320"},
    {"Extent1e1000", "-0.75", "0.1", "1e-1000"},
    {"ThousandDigitLeft", LongLeft.c_str(), "0.25", "1e-980"},
    {"NegativeExtent", "0.3", "-0.5", "-2e-50"},
};

class DeepTextRoundTrip : public testing::TestWithParam<TextCase> {};

// A deep view's texts read back to the same numbers, and write the same digits again.
TEST_P(DeepTextRoundTrip, ReadsBackDigitForDigit) {
    const TextCase& c = GetParam();
    const ParsedPlaneView first = PlaneViewFromText(c.Left, c.Top, c.Extent);
    ASSERT_TRUE(first.View) << first.Error;
    ASSERT_TRUE(first.View->Deep);
    const std::string left = LeftText(*first.View);
    const std::string top = TopText(*first.View);
    const std::string extent = ExtentText(*first.View);
    EXPECT_EQ(BigFloat::FromText(c.Extent).Value->ToText(), extent) << "the extent lost digits";
    const ParsedPlaneView second = PlaneViewFromText(left, top, extent);
    ASSERT_TRUE(second.View);
    EXPECT_TRUE(*second.View == *first.View);
    EXPECT_EQ(LeftText(*second.View), left);
    EXPECT_EQ(TopText(*second.View), top);
    EXPECT_EQ(ExtentText(*second.View), extent);
    // The doubles are the nearest of the numbers.
    EXPECT_EQ(first.View->LeftX, first.View->Deep->Left.ToDouble());
    EXPECT_EQ(first.View->YExtent, first.View->Deep->Extent.ToDouble());
}

INSTANTIATE_TEST_SUITE_P(Views, DeepTextRoundTrip, testing::ValuesIn(DeepTexts),
                         [](const auto& info) { return std::string(info.param.Name); });

// A left of 30 digits at 1e-1000 is the decimal number itself, not a rounding of it at the
// precision its digits alone would ask for.
TEST(DeepText, ReadsLeftAtThePrecisionOfTheExtent) {
    const ParsedPlaneView view =
        PlaneViewFromText("-0.743643887037158704752191506114", "0.1", "1e-1000");
    ASSERT_TRUE(view.View && view.View->Deep);
    const BigFloat exact = *BigFloat::FromText("-0.743643887037158704752191506114", 4000).Value;
    const BigFloat error = (view.View->Deep->Left.WithPrecision(4000) - exact).Abs();
    EXPECT_LT(error.Exponent(), -3400);
}

double FromChars(const char* text) {
    double value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

// Texts that doubles hold give exactly the doubles they read as, and nothing in full.
TEST(DeepText, ShallowViewsKeepTheirDoubles) {
    const TextCase cases[] = {
        {"First", "-2.1", "1.25", "2.5"},
        {"ShortestDoubles", "-0.74364388703715123", "0.13182590420533012", "1.4628000000000001e-5"},
        {"JustShallowOnTheHighestImage", "-0.75", "0.1", "1e-10"},
        {"TinyCoordinates", "1e-320", "-1e-320", "1e-290"},
    };
    for (const TextCase& c : cases) {
        const ParsedPlaneView view = PlaneViewFromText(c.Left, c.Top, c.Extent);
        ASSERT_TRUE(view.View) << c.Name;
        EXPECT_FALSE(view.View->Deep) << c.Name;
        EXPECT_EQ(view.View->LeftX, FromChars(c.Left)) << c.Name;
        EXPECT_EQ(view.View->TopY, FromChars(c.Top)) << c.Name;
        EXPECT_EQ(view.View->YExtent, FromChars(c.Extent)) << c.Name;
    }
}

TEST(DeepText, RefusesWhatNoReaderTakes) {
    const TextCase cases[] = {
        {"ZeroExtent", "0", "0", "0"},
        {"ZeroExtentPastDoubles", "0", "0", "0e-1000"},
        {"HugeExtent", "0", "0", "1e400"},
        {"HugeLeft", "1e309", "0", "1e-30"},
        {"NotANumber", "nan", "0", "1e-30"},
        {"Infinite", "0", "inf", "1e-30"},
        {"TrailingWord", "0.5x", "0", "1e-30"},
        {"TwoPoints", "0.5.5", "0", "1e-30"},
        {"EmptyTop", "0.5", "", "1e-30"},
        {"BadExponent", "0.5", "0", "1e-30e5"},
        {"BadExponentPastDoubles", "0.5", "0", "1e-1000x"},
    };
    for (const TextCase& c : cases) {
        EXPECT_FALSE(PlaneViewFromText(c.Left, c.Top, c.Extent).View) << c.Name;
    }
}

// Halving selections from the first view, 1100 times: each view is the one the rectangle
// selects on the view before, to a small part of a pixel (doubles round by less than a pixel
// in 400 while they hold the view, the numbers in full by less than one in a million after),
// and a view whose extent left doubles behind still has its numbers.
TEST(DeepSelection, ZoomsByMouseFromTheFirstViewPastDoublesExactly) {
    ImageView image = ImageViewOf(FractalParams{}, 0, 600);
    for (int zoom = 1; zoom <= 1100; ++zoom) {
        const DeepView before = FullNumbersOf(image);
        // A box half the height, its corner 150 pixels right and 100 down.
        const ViewFromRectResult view = ViewFromRect(image, 600, image.YExtent, 150, 100, 450, 400);
        const BigFloat spacing = before.Extent.WithPrecision(4000) / long{600};
        const BigFloat left = before.Left.WithPrecision(4000) + spacing * long{150};
        const BigFloat top = before.Top.WithPrecision(4000) - spacing * long{100};
        const BigFloat extent = spacing * long{300};
        const DeepView full = FullNumbersOf(view);
        const BigFloat tolerance = extent / long{600} / (view.Deep ? 1e6 : 400.0);
        ASSERT_LT((full.Left - left).Abs(), tolerance) << "zoom " << zoom;
        ASSERT_LT((full.Top - top).Abs(), tolerance) << "zoom " << zoom;
        ASSERT_LT((full.Extent - extent).Abs(), tolerance) << "zoom " << zoom;
        ASSERT_EQ(view.Deep != nullptr,
                  IsDeepView(full.Left, full.Top, full.Extent, HighestImageHeight))
            << "zoom " << zoom;
        static_cast<FractalParams&>(image) = FractalParams{};
        image.View() = view;
        image.PixelsPerUnit = PixelsPerUnitFor(600, view.YExtent);
        image.ScaleHeight = 600;
    }
    EXPECT_TRUE(image.Deep);
    EXPECT_EQ(image.YExtent, 0.0) << "2.5 / 2^1100 is no double";
    EXPECT_EQ(MagnificationText(image), "5.43319e+330");
}

// A view renders in full exactly where doubles cannot render it at that height.
TEST(DeepRendering, CountsInFullOnlyWhereTheViewIsDeepAtItsHeight) {
    const ParsedPlaneView deep = PlaneViewFromText("-0.75", "0.1", "1e-12");
    ASSERT_TRUE(deep.View && deep.View->Deep) << "deep on the highest image";
    FractalParams view;
    view.View() = *deep.View;
    EXPECT_FALSE(RendersDeep(view, 100)) << "a spacing of 1e-14 is 90 ulps";
    EXPECT_EQ(DeepColorsFor(view, 100, 100, [] { return false; }), nullptr);
    EXPECT_TRUE(RendersDeep(view, 10000));
    EXPECT_FALSE(RendersDeep(FractalParams{}, 32767));

    view.View() = *PlaneViewFromText("-0.75", "0.1", "1e-40").View;
    const auto colors = DeepColorsFor(view, 40, 30, [] { return false; });
    ASSERT_NE(colors, nullptr);
    const RenderContext context = RenderContextFor(view, 30, colors.get());
    EXPECT_EQ(context.Point.Deep, colors.get());
    for (int16_t y = 0; y < 30; y += 7) {
        for (int16_t x = 0; x < 40; x += 5) {
            EXPECT_EQ(PointColor(context.Point, x, y),
                      ColorIndex(colors->Count(x, y), view.MaxIterations));
        }
    }
}

// The title's magnification at any depth, and as always where doubles hold it.
TEST(DeepMagnification, ShowsAnyDepth) {
    EXPECT_EQ(MagnificationText(FractalParams{}), "0.4");
    EXPECT_EQ(MagnificationText(*PlaneViewFromText("0", "0", "3.125e-151").View), "3.2e+150");
    EXPECT_EQ(MagnificationText(*PlaneViewFromText("0", "0", "1e-1000").View), "1e+1000");
    EXPECT_EQ(MagnificationText(*PlaneViewFromText("0", "0", "1e-320").View), "1e+320");
}

} // namespace

namespace {

const SettingText& Setting(const char* key) {
    for (const SettingText& setting : SettingTexts()) {
        if (std::string(setting.Key) == key) {
            return setting;
        }
    }
    throw std::logic_error(key);
}

// What a picture file holds of a view, read back by the same rules, in the file's order: the
// same digits, and the same numbers.
TEST_P(DeepTextRoundTrip, ThroughThePictureSettings) {
    const TextCase& c = GetParam();
    PictureSettings settings;
    PictureSize size;
    ASSERT_TRUE(Setting("Left").Read(c.Left, settings, size));
    ASSERT_TRUE(Setting("Top").Read(c.Top, settings, size));
    ASSERT_TRUE(Setting("Extent").Read(c.Extent, settings, size));
    ASSERT_TRUE(settings.View.Deep);
    PictureSettings again;
    for (const char* key : {"Left", "Top", "Extent"}) {
        ASSERT_TRUE(Setting(key).Read(Setting(key).Write(settings, size), again, size)) << key;
    }
    for (const char* key : {"Left", "Top", "Extent"}) {
        EXPECT_EQ(Setting(key).Write(again, size), Setting(key).Write(settings, size)) << key;
    }
    EXPECT_TRUE(again.View.View() == settings.View.View());
}

} // namespace
