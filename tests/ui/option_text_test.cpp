/*
 * Drives the text rules behind the Options dialog's boxes with tables of box text and the value
 * each must give. The reading tests pin how text becomes a number, the formatting tests pin how a
 * number becomes text, and the usable-value tests pin which numbers a box may hold. The Settle
 * tests join these steps, choosing between the new value, the box's current one and the last
 * accepted one. A last test repeats one read and one format under a decimal-comma locale, since
 * the C library's own number routines follow the process locale.
 */
#include "ui/option_text.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double DoubleMax = std::numeric_limits<double>::max();
constexpr double SmallestNormal = std::numeric_limits<double>::min();
constexpr double SmallestSubnormal = std::numeric_limits<double>::denorm_min();
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();

// The room counts the terminating null and must not exceed the 26 bytes of the local buffer.
std::string Formatted(double value, std::size_t room = 26) {
    char buffer[26];
    FormatPlaneText(value, buffer, room);
    return buffer;
}

struct IterationCase {
    const char* Text;
    int32_t Expected;
};

// Reading is decimal and stops at the first character that does not fit, so "0x10" gives 0 and
// "1.9" gives 1. A number beyond 32 bits is pinned to the nearest int32_t limit, which also holds
// where long has 64 bits.
TEST(ReadIterationText, FollowsAtolRules) {
    const IterationCase cases[] = {
        {"123456", 123456},
        {"-5", -5},
        {"+7", 7},
        {"  42", 42},
        {"\t\n12", 12},
        {"42abc", 42},
        {"9 9", 9},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"1.9", 1},
        {"000900", 900},
        {"-0", 0},
        {"++1", 0},
        {"99999999999", Int32Max},
        {"-99999999999", Int32Min},
    };
    for (const IterationCase& c : cases) {
        EXPECT_EQ(ReadIterationText(c.Text), c.Expected) << '"' << c.Text << '"';
    }
}

// Text that is not a number reads as 0 and so takes the same fallback as a typed 0. A negative
// limit such as -5 is kept.
TEST(SettleIterations, TextReadingAsZeroFallsBackToAccepted) {
    const IterationCase cases[] = {
        {"0", 250}, {"", 250}, {"abc", 250}, {"   ", 250}, {"-0", 250}, {"900", 900}, {"-5", -5},
    };
    for (const IterationCase& c : cases) {
        EXPECT_EQ(SettleIterations(c.Text, 250), c.Expected) << '"' << c.Text << '"';
    }
}

// Overflow and underflow count as scanned: "1e309" gives infinity and "1e-400" gives 0. Refusing
// infinity is left to the Settle functions. "0x1p3" is 1 times 2 to the third, and "3,5" stops at
// the comma.
TEST(ScanPlaneText, ReadsWhatPercentLgReads) {
    struct Case {
        const char* Text;
        double Expected;
    };
    const Case cases[] = {
        {"2.5", 2.5},      {"   -2.1", -2.1}, {"+1.25", 1.25}, {"-1.25e2x", -125.0}, {".5", 0.5},
        {"7.", 7.0},       {"0x1p3", 8.0},    {"1e309", Inf},  {"-inf", -Inf},       {"INF", Inf},
        {"infinity", Inf}, {"1e-400", 0.0},   {"12 34", 12.0}, {"3,5", 3.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> scanned = ScanPlaneText(c.Text);
        ASSERT_TRUE(scanned.has_value()) << '"' << c.Text << '"';
        EXPECT_EQ(*scanned, c.Expected) << '"' << c.Text << '"';
    }
    // A NaN equals nothing and -0 equals 0, so EXPECT_EQ could not check these two.
    EXPECT_TRUE(std::isnan(ScanPlaneText("nan").value()));
    EXPECT_TRUE(std::signbit(ScanPlaneText("-0").value()));
    for (const char* text : {"", "   ", "abc", "-", ".", "e5", ",5"}) {
        EXPECT_FALSE(ScanPlaneText(text).has_value()) << '"' << text << '"';
    }
}

// Sixteen is a minimum width, not a limit: "2.5" gets 13 leading spaces, while -1/3 needs 18
// characters and is shown whole. The sum 0.1 + 0.2 is slightly above 0.3, and 15 digits round that
// away.
TEST(FormatPlaneText, FifteenSignificantDigitsRightAlignedInSixteen) {
    struct Case {
        double Value;
        const char* Expected;
    };
    const Case cases[] = {
        {2.5, "             2.5"},
        {-2.1, "            -2.1"},
        {0.1 + 0.2, "             0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {-1.0 / 3.0, "-0.333333333333333"},
        {1e21, "           1e+21"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {-SmallestNormal, "-2.2250738585072e-308"},
        {-DoubleMax, "-1.79769313486232e+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formatted(c.Value), c.Expected);
    }
}

TEST(FormatPlaneText, EveryValueFitsWhatADoubleBoxReadsBack) {
    // A double box is read with room for 24 characters: what the dialog shows must survive it.
    for (double value : {-DoubleMax, -SmallestNormal, -SmallestSubnormal, -1.0 / 3.0,
                         -5.56268464626801e-309, -Inf}) {
        EXPECT_LE(Formatted(value).size(), 24u) << value;
    }
}

TEST(FormatText, CutsToTheRoomGiven) {
    // The padded text starts with 12 spaces, so room for four characters and the null holds
    // nothing but padding.
    EXPECT_EQ(Formatted(-2.1, 5), "    ");
    char buffer[4];
    FormatIterationText(-123456, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-12");
    char wide[26];
    FormatIterationText(-5, wide, sizeof wide);
    EXPECT_STREQ(wide, "-5");
    FormatIterationText(123456, wide, sizeof wide);
    EXPECT_STREQ(wide, "123456");
}

// The limit lies between two subnormals: 1 / 5.6e-309 is about 1.786e308 and still fits a double,
// while 1 / 5.5e-309 is about 1.818e308 and does not.
TEST(UsableValues, ExtentNeedsAFiniteNonZeroReciprocal) {
    struct Case {
        double Value;
        bool Coordinate;
        bool Extent;
    };
    const Case cases[] = {
        {2.5, true, true},
        {-2.5, true, true},
        {DoubleMax, true, true}, // 1 / DoubleMax is subnormal but not zero
        {-DoubleMax, true, true},
        {SmallestNormal, true, true},
        {1e-308, true, true},
        {5.6e-309, true, true},
        {5.5e-309, true, false}, // 1 / 5.5e-309 overflows
        {1e-320, true, false},
        {SmallestSubnormal, true, false},
        {0.0, true, false},
        {-0.0, true, false},
        {Inf, false, false},
        {-Inf, false, false},
        {std::nan(""), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUsableCoordinate(c.Value), c.Coordinate) << c.Value;
        EXPECT_EQ(IsUsableExtent(c.Value), c.Extent) << c.Value;
    }
}

struct SettleCase {
    const char* Text;
    double Coordinate; // what SettleCoordinate gives with current 1.5, accepted -2.1
    double Extent;     // what SettleExtent gives with current 1.25, accepted 2.5
};

// "1e-320" separates the two functions: it is accepted as a coordinate, but its reciprocal
// overflows, so the extent stays at 1.25.
TEST(SettlePlaneText, ZeroFallsBackUnscannableAndRefusedKeepCurrent) {
    const SettleCase cases[] = {
        {"4", 4.0, 4.0},       {"  -0.75", -0.75, -0.75}, {"0", -2.1, 2.5},
        {"0.0", -2.1, 2.5},    {"-0", -2.1, 2.5},         {"0e10", -2.1, 2.5},
        {"1e-400", -2.1, 2.5}, // underflows to zero, which falls back
        {"abc", 1.5, 1.25},    {"", 1.5, 1.25},           {"1e309", 1.5, 1.25},
        {"-1e309", 1.5, 1.25}, {"inf", 1.5, 1.25},        {"-infinity", 1.5, 1.25},
        {"nan", 1.5, 1.25},    {"1e-320", 1e-320, 1.25},  {"1e308", 1e308, 1e308},
    };
    for (const SettleCase& c : cases) {
        EXPECT_EQ(SettleCoordinate(c.Text, 1.5, -2.1), c.Coordinate) << '"' << c.Text << '"';
        EXPECT_EQ(SettleExtent(c.Text, 1.25, 2.5), c.Extent) << '"' << c.Text << '"';
    }
}

TEST(SettlePlaneText, ShownTextSettlesOnTheSameText) {
    // Tabbing through a box twice: the second pass changes nothing.
    for (double value :
         {-2.1, 1.0 / 3.0, 0.1 + 0.2, 1234.56789012345678, 5.6e-309, -DoubleMax, 1e-320}) {
        const std::string shown = Formatted(value);
        const double once = SettleCoordinate(shown.c_str(), value, value);
        EXPECT_EQ(Formatted(once), shown);
        // The first pass may drop digits past the fifteenth, so it is compared as text. From then
        // on the number itself must stay put.
        EXPECT_EQ(SettleCoordinate(Formatted(once).c_str(), once, once), once);
    }
}

// A desktop in a locale with a decimal comma must still read and show a decimal point.
TEST(OptionText, IgnoresTheProcessLocale) {
    // Copied into a string because later setlocale calls may overwrite the text it returns.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    ASSERT_EQ(std::strcmp(std::localeconv()->decimal_point, ","), 0) << commaLocale;
    const std::optional<double> scanned = ScanPlaneText("2.5");
    const std::string shown = Formatted(-2.1);
    // Both results are taken under the comma locale and compared after the earlier one is back.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(scanned, 2.5);
    EXPECT_EQ(shown, "            -2.1");
}

} // namespace
