#include "engine/fractal_params.h"
#include "engine/point_color.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Defaults, AreTheProgramStartSettings) {
    const FractalParams view;
    EXPECT_EQ(view.MaxIterations, 100);
    EXPECT_EQ(view.LeftX, -2.1);
    EXPECT_EQ(view.TopY, 1.25);
    EXPECT_EQ(view.YExtent, 2.5);
    EXPECT_EQ(view.Accuracy, 1);
    EXPECT_EQ(view.CalcAllPoints, 0);
    EXPECT_EQ(view.FunctionIndex, 0);
    EXPECT_EQ(view.FractalType, 0);

    EXPECT_EQ(DefaultParams.MaxIterations, 100);
    EXPECT_EQ(DefaultParams.LeftX, -2.1);
    EXPECT_EQ(DefaultParams.TopY, 1.25);
    EXPECT_EQ(DefaultParams.YExtent, 2.5);
    EXPECT_EQ(DefaultParams.Accuracy, 1);
    EXPECT_EQ(DefaultParams.CalcAllPoints, 0);
    EXPECT_EQ(DefaultParams.FunctionIndex, 0);
    EXPECT_EQ(DefaultParams.FractalType, 0);
}

TEST(PixelsPerUnit, IsTheClientHeightOverTheExtent) {
    EXPECT_EQ(PixelsPerUnitFor(300, 2.5), 120.0);
    EXPECT_EQ(PixelsPerUnitFor(300, -2.5), -120.0);
    EXPECT_EQ(PixelsPerUnitFor(0, 2.5), 0.0);
    EXPECT_EQ(PixelsPerUnitFor(1, 3.0), 1.0 / 3.0); // a double quotient, not an integer one
}

struct Mapping {
    double PixelsPerUnit;
    int16_t Px;
    int16_t Py;
    double X;
    double Y;
};

// The default view (-2.1, 1.25) at 120 pixels per unit, a 300-pixel-high client area. The
// division comes first, so column 0 and row 0 land on LeftX and TopY exactly.
TEST(PixelToPoint, MapsPixelsOntoTheDefaultView) {
    const Mapping cases[] = {
        {120, 0, 0, -2.1, 1.25},
        {120, 120, 60, -2.1 + 1.0, 1.25 - 0.5},
        {120, 252, 150, 0.0, 0.0},
        {120, -60, -30, -2.1 - 0.5, 1.25 + 0.25}, // captured moves left of and above the image
        // A negative extent mirrors both axes about the top-left corner.
        {-120, 0, 0, -2.1, 1.25},
        {-120, 120, 60, -2.1 - 1.0, 1.25 + 0.5},
    };
    for (const Mapping& m : cases) {
        const PlanePoint p = PixelToPoint(-2.1, 1.25, m.PixelsPerUnit, m.Px, m.Py);
        EXPECT_EQ(p.X, m.X) << m.Px << "," << m.Py << " at " << m.PixelsPerUnit;
        EXPECT_EQ(p.Y, m.Y) << m.Px << "," << m.Py << " at " << m.PixelsPerUnit;
    }
}

TEST(PixelToPoint, AClientWithNoHeightGivesNonFinitePoints) {
    const PlanePoint origin = PixelToPoint(-2.1, 1.25, 0.0, 0, 0);
    EXPECT_TRUE(std::isnan(origin.X)); // 0 / 0
    const PlanePoint right = PixelToPoint(-2.1, 1.25, 0.0, 5, 5);
    EXPECT_EQ(right.X, INFINITY);
    EXPECT_EQ(right.Y, -INFINITY);
}

TEST(ColorIndex, GradesCountsBelowTheLimit) {
    const struct {
        int32_t Count;
        uint16_t Index;
    } cases[] = {{1, 1},   {127, 127}, {128, 0},   {129, 1}, {200, 72},  {255, 127},
                 {256, 0}, {300, 22},  {511, 127}, {512, 0}, {1000, 122}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColorIndex(c.Count, 100000), c.Index) << "count " << c.Count;
    }
}

TEST(ColorIndex, GivesTheLastEntryAtOrPastTheLimit) {
    EXPECT_EQ(ColorIndex(100, 100), 128);
    EXPECT_EQ(ColorIndex(101, 100), 128);
    EXPECT_EQ(ColorIndex(99, 100), 99);
    EXPECT_EQ(ColorIndex(INT32_MAX, INT32_MAX), 128);
    // Every count is at least 1, so a limit of 1 or less makes every point 128.
    for (int32_t limit : {1, 0, -1, -1000, INT32_MIN}) {
        for (int32_t count : {1, 2, 128, 1000}) {
            EXPECT_EQ(ColorIndex(count, limit), 128) << count << " under " << limit;
        }
    }
}

TEST(PointColor, MapsThePixelAndGradesItsCount) {
    PointColorSettings s;
    s.PixelsPerUnit = PixelsPerUnitFor(300, 2.5);
    s.Formula = {0, 100, nullptr};
    EXPECT_EQ(PointColor(s, 0, 0), 1);       // -2.1 + 1.25i escapes at the first update
    EXPECT_EQ(PointColor(s, 252, 150), 128); // the origin never escapes
    s.Formula.MaxIterations = 1;
    EXPECT_EQ(PointColor(s, 0, 0), 128);
}

// The image view of the examples: top-left (-2, 1.5) at 16 pixels per unit, values whose
// quotients and sums are exact.
ImageView ViewAt(double leftX, double topY, double yExtent, double pixelsPerUnit) {
    return ImageViewOf({{leftX, topY, yExtent}, {}, {}}, pixelsPerUnit);
}

ImageView Scaled() {
    return ViewAt(-2.0, 1.5, 2.0, 16.0);
}

TEST(ViewFromRect, GivesTheSameViewForEveryCornerOrder) {
    const int16_t corners[][4] = {
        {10, 20, 110, 70}, {110, 70, 10, 20}, {10, 70, 110, 20}, {110, 20, 10, 70}};
    for (const auto& c : corners) {
        ImageView image = Scaled();
        const ViewFromRectResult v = ViewFromRect(image, 300, 2.5, c[0], c[1], c[2], c[3]);
        EXPECT_EQ(v.LeftX, -2.0 + 0.625);
        EXPECT_EQ(v.TopY, 1.5 - 1.25);
        EXPECT_EQ(v.YExtent, 3.125);
        EXPECT_EQ(v.Magnification, 0.32);
        EXPECT_EQ(image.PixelsPerUnit, 16.0); // a scaled view keeps its scale
    }
}

TEST(ViewFromRect, AnUnscaledViewTakesAndKeepsTheClientScale) {
    ImageView image = ViewAt(-2.1, 1.25, 2.5, 0.0);
    const ViewFromRectResult v = ViewFromRect(image, 300, 2.5, 120, 60, 240, 120);
    EXPECT_EQ(image.PixelsPerUnit, 120.0);
    EXPECT_EQ(image.LeftX, -2.1);
    EXPECT_EQ(image.TopY, 1.25);
    EXPECT_EQ(v.LeftX, 1.0 + -2.1);
    EXPECT_EQ(v.TopY, 1.25 - 0.5);
    EXPECT_EQ(v.YExtent, 0.5);
    EXPECT_EQ(v.Magnification, 2.0);

    // A second rectangle before any rendering measures against the kept scale, not a new one
    // from the height and extent it is given.
    const ViewFromRectResult again = ViewFromRect(image, 600, 1.0, 120, 60, 240, 120);
    EXPECT_EQ(image.PixelsPerUnit, 120.0);
    EXPECT_EQ(again.YExtent, 0.5);
}

TEST(ViewFromRect, MeasuresAgainstTheImageViewNotTheCurrentExtent) {
    ImageView image = Scaled();
    const ViewFromRectResult v = ViewFromRect(image, 300, 99.0, 0, 0, 40, 32);
    EXPECT_EQ(v.LeftX, -2.0);
    EXPECT_EQ(v.TopY, 1.5);
    EXPECT_EQ(v.YExtent, 2.0);
    EXPECT_EQ(v.Magnification, 0.5);
}

TEST(ViewFromRect, TakesCornersOutsideTheClientArea) {
    ImageView image = Scaled();
    const ViewFromRectResult v = ViewFromRect(image, 300, 2.5, -16, -8, 48, 24);
    EXPECT_EQ(v.LeftX, -3.0);
    EXPECT_EQ(v.TopY, 2.0);
    EXPECT_EQ(v.YExtent, 2.0);
}

TEST(ViewFromRect, AMirroredImageGivesAMirroredView) {
    ImageView image = ViewAt(-2.0, 1.5, -2.0, -16.0);
    const ViewFromRectResult v = ViewFromRect(image, 300, -2.0, 10, 20, 110, 70);
    EXPECT_EQ(v.LeftX, -2.0 - 0.625);
    EXPECT_EQ(v.TopY, 1.5 + 1.25);
    EXPECT_EQ(v.YExtent, -3.125);
    EXPECT_EQ(v.Magnification, -0.32);
}

// The height is a difference of 16-bit coordinates and wraps like one.
TEST(ViewFromRect, TheHeightIsASixteenBitDifference) {
    ImageView image = Scaled();
    EXPECT_EQ(ViewFromRect(image, 300, 2.5, 0, -32768, 0, 32767).YExtent, 1.0 / 16.0);
    EXPECT_EQ(ViewFromRect(image, 300, 2.5, 0, 0, 0, -32768).YExtent, 32768.0 / 16.0);
    EXPECT_EQ(ViewFromRect(image, 300, 2.5, 0, -16000, 0, 16000).YExtent, 32000.0 / 16.0);
}

} // namespace
