/*
 * Checks how a vortilux-render command line becomes a RenderOptions and how one is written back
 * out, by calling the functions directly instead of running the program. Arguments go through
 * Parse to ParseRenderOptions, and the tests assert What before they rely on the rest of the
 * result: Options after Render, Text after Error or Help. Two tables carry most of the cases,
 * accepted lines with a predicate on the options and refused lines with the word the message must
 * contain. The last test goes from options to text and reads the numbers back in.
 */
#include "render_options.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// ParseRenderOptions expects the full argument list, so the program's name is put in front here
// and the cases give only what follows it: Parse({"--size", "640"}) passes on three words.
ParsedOptions Parse(const QStringList& arguments) {
    return ParseRenderOptions(QStringList{QStringLiteral("vortilux-render")} + arguments);
}

TEST(RenderOptions, DefaultsAreThoseOfANewWindow) {
    const ParsedOptions parsed = Parse({});
    // ASSERT leaves the test at once, because the options after a failed parse would only add
    // misleading failures; the streamed text tells why the parse failed.
    ASSERT_EQ(parsed.What, ParsedOptions::Render) << parsed.Text.toStdString();
    const RenderOptions& r = parsed.Options;
    EXPECT_EQ(r.Width, 640);
    EXPECT_EQ(r.Height, 480);
    EXPECT_EQ(r.Settings.View.FractalType, 0);
    EXPECT_EQ(r.Settings.View.FunctionIndex, 0);
    // Compared exactly, without a tolerance: the default must be the very double that the literal
    // gives, although -2.1 has no exact binary form.
    EXPECT_EQ(r.Settings.View.LeftX, -2.1);
    EXPECT_EQ(r.Settings.View.TopY, 1.25);
    EXPECT_EQ(r.Settings.View.YExtent, 2.5);
    EXPECT_EQ(r.Settings.View.MaxIterations, 100);
    EXPECT_EQ(r.Settings.View.Accuracy, 1);
    EXPECT_EQ(r.Settings.View.CalcAllPoints, 0);
    EXPECT_EQ(r.Settings.Palette, PaletteChoice::Start);
    EXPECT_EQ(r.Settings.Rotate, 0);
    // An empty name means the option was not given. It cannot be typed for the output, since
    // BadCases has "--output=" refused.
    EXPECT_TRUE(r.Output.isEmpty());
    EXPECT_TRUE(r.Indices.isEmpty());
    EXPECT_FALSE(r.Stats);
    // 0 stands for "no number given"; BadCases refuses it as an argument, so it cannot come from
    // the user.
    EXPECT_EQ(r.Threads, 0);
    EXPECT_EQ(r.Progress, ProgressChoice::WhenTerminal);
}

struct GoodCase {
    const char* Name;
    QStringList Arguments;
    // A predicate lets each row check just the fields its arguments touch. The generic lambdas in
    // the table convert to this type with r as a const RenderOptions.
    std::function<bool(const RenderOptions&)> Holds;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case with it;
// otherwise it would dump the bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.Name;
}

class RenderOptionsGood : public testing::TestWithParam<GoodCase> {};

TEST_P(RenderOptionsGood, AreRead) {
    const ParsedOptions parsed = Parse(GetParam().Arguments);
    ASSERT_EQ(parsed.What, ParsedOptions::Render) << parsed.Text.toStdString();
    EXPECT_TRUE(GetParam().Holds(parsed.Options));
}

// The limits here meet those in BadCases, so change both together: a width of 32767 is read and
// 32768 refused, type 6 and 7, function 12 and 13, accuracy 5 and 6. Iterations reach both ends of
// int32_t, with only 0 refused in between.
const GoodCase GoodCases[] = {
    {"size", {"--size", "1920x1080"}, [](auto& r) { return r.Width == 1920 && r.Height == 1080; }},
    {"largest-size", {"--size=32767x1"}, [](auto& r) { return r.Width == 32767 && r.Height == 1; }},
    {"type-name",
     {"--type", "manfn+zsqrd"},
     [](auto& r) { return r.Settings.View.FractalType == 5; }},
    {"type-index", {"--type", "6"}, [](auto& r) { return r.Settings.View.FractalType == 6; }},
    {"function-name",
     {"--function", "sqr"},
     [](auto& r) { return r.Settings.View.FunctionIndex == 10; }},
    {"function-index",
     {"--function=12"},
     [](auto& r) { return r.Settings.View.FunctionIndex == 12; }},
    {"negative-left-after-a-space",
     {"--left", "-0.7463", "--top", "-1e-3"},
     [](auto& r) { return r.Settings.View.LeftX == -0.7463 && r.Settings.View.TopY == -1e-3; }},
    {"mirrored-extent", {"--extent=-2.5"}, [](auto& r) { return r.Settings.View.YExtent == -2.5; }},
    {"negative-iterations",
     {"--iterations", "-2147483648"},
     [](auto& r) { return r.Settings.View.MaxIterations == INT32_MIN; }},
    {"largest-iterations",
     {"--iterations", "2147483647"},
     [](auto& r) { return r.Settings.View.MaxIterations == INT32_MAX; }},
    {"accuracy",
     {"--accuracy", "5"},
     [](auto& r) { return r.Settings.View.Accuracy == 5 && !r.Settings.View.CalcAllPoints; }},
    {"all-points",
     {"--accuracy", "all"},
     [](auto& r) { return r.Settings.View.CalcAllPoints == 1; }},
    {"palette",
     {"--palette", "redblue"},
     [](auto& r) { return r.Settings.Palette == PaletteChoice::RedAndBlue; }},
    {"rotate", {"--rotate", "1000"}, [](auto& r) { return r.Settings.Rotate == 1000; }},
    {"outputs",
     {"-o", "a b.png", "--indices", "c.pgm", "--stats"},
     [](auto& r) { return r.Output == "a b.png" && r.Indices == "c.pgm" && r.Stats; }},
    {"long-output", {"--output=x.png"}, [](auto& r) { return r.Output == "x.png"; }},
    {"threads", {"--threads", "7"}, [](auto& r) { return r.Threads == 7; }},
    {"last-progress-wins",
     {"--progress", "--no-progress"},
     [](auto& r) { return r.Progress == ProgressChoice::Hidden; }},
    {"progress",
     {"--no-progress", "--progress"},
     [](auto& r) { return r.Progress == ProgressChoice::Shown; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, RenderOptionsGood, testing::ValuesIn(GoodCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique within the suite. "type-name" thus becomes "type_name".
                             std::string name = info.param.Name;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

struct BadCase {
    QStringList Arguments;
    const char* Option; // what the message must name
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.Arguments.join(' ').toStdString();
}

class RenderOptionsBad : public testing::TestWithParam<BadCase> {};

TEST_P(RenderOptionsBad, GiveOneLineNamingTheOption) {
    const ParsedOptions parsed = Parse(GetParam().Arguments);
    ASSERT_EQ(parsed.What, ParsedOptions::Error);
    const std::string message = parsed.Text.toStdString();
    EXPECT_NE(message.find(GetParam().Option), std::string::npos) << message;
    for (const char c : message) {
        // 0x20 is the space, so a line break (0x0a), a carriage return (0x0d) or an escape (0x1b)
        // fails, which also keeps the message to one line. Bytes of non-ASCII UTF-8 text are
        // negative where char is signed, and c >= 0 lets them pass.
        EXPECT_FALSE(c >= 0 && c < 0x20) << "a control character in: " << message;
    }
}

// Several rows aim at conversions that could slip through: 99999999999 does not fit 32 bits and
// might wrap to a valid size, 1e400 is beyond a double, and -0 compares equal to 0. The last rows
// put control characters into the arguments, so a message that echoed them raw would fail.
const BadCase BadCases[] = {
    {{"--type", "mandelbrot"}, "--type"},
    {{"--type", "7"}, "--type"},
    {{"--type", "-1"}, "--type"},
    {{"--function", "square"}, "--function"},
    {{"--function", "13"}, "--function"},
    {{"--size", "0x480"}, "--size"},
    {{"--size", "640x0"}, "--size"},
    {{"--size", "32768x10"}, "--size"},
    {{"--size", "640"}, "--size"},
    {{"--size", "640x-480"}, "--size"},
    {{"--size", "axb"}, "--size"},
    {{"--size", "99999999999x1"}, "--size"},
    {{"--iterations", "0"}, "--iterations"},
    {{"--iterations", "many"}, "--iterations"},
    {{"--iterations", "2147483648"}, "--iterations"},
    {{"--iterations", "1.5"}, "--iterations"},
    {{"--extent", "0"}, "--extent"},
    {{"--extent", "-0"}, "--extent"},
    {{"--extent", "inf"}, "--extent"},
    {{"--extent", "nan"}, "--extent"},
    {{"--extent", "1e400"}, "--extent"},
    {{"--left", "west"}, "--left"},
    {{"--top", "1.2.3"}, "--top"},
    {{"--left", "inf"}, "--left"},
    {{"--accuracy", "0"}, "--accuracy"},
    {{"--accuracy", "6"}, "--accuracy"},
    {{"--accuracy", "best"}, "--accuracy"},
    {{"--palette", "green"}, "--palette"},
    {{"--palette", "1"}, "--palette"},
    {{"--rotate", "-1"}, "--rotate"},
    {{"--rotate", "x"}, "--rotate"},
    {{"--threads", "0"}, "--threads"},
    {{"--threads", "-3"}, "--threads"},
    {{"--threads", "100000"}, "--threads"},
    {{"--output="}, "--output"},
    {{"-o", "same", "--indices", "same"}, "--indices"},
    {{"--colour", "red"}, "colour"},
    {{"--size"}, "--size"},
    {{"picture.png"}, "picture.png"},
    {{"--size", "a\nb"}, "--size"},
    {{"--type", "mandel\r"}, "--type"},
    {{"--colour\x1b[31m"}, "colour"},
};

// With no name function the rows are numbered from 0, so a row inserted in the middle renumbers
// those after it; the printed arguments identify the case.
INSTANTIATE_TEST_SUITE_P(Cases, RenderOptionsBad, testing::ValuesIn(BadCases));

TEST(RenderOptions, HelpListsEveryOptionWithItsDefaultAndAnExample) {
    const ParsedOptions parsed = Parse({"--help"});
    ASSERT_EQ(parsed.What, ParsedOptions::Help);
    const std::string help = parsed.Text.toStdString();
    for (const char* option :
         {"--size", "--type", "--function", "--left", "--top", "--extent", "--iterations",
          "--accuracy", "--palette", "--rotate", "--output", "--indices", "--stats", "--threads",
          "--progress", "--no-progress", "--help"}) {
        // "--progress" is not satisfied by "--no-progress", where a single hyphen stands before
        // the word.
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The closing parenthesis ties a value to the end of a bracketed default; a bare "sin" or "1"
    // could match elsewhere in the text.
    for (const char* value : {"640x480", "mandel)", "sin)", "-2.1", "1.25", "2.5)", "100)",
                              "default: 1)", "start)", "all cores"}) {
        EXPECT_NE(help.find(value), std::string::npos) << "default " << value;
    }
    EXPECT_NE(help.find("Example:\n  vortilux-render"), std::string::npos);
}

TEST(RenderOptions, RepeatingCommandLineNamesEveryParameterExactly) {
    RenderOptions r;
    r.Width = 33;
    r.Height = 21;
    r.Settings.View.FractalType = 4;
    r.Settings.View.FunctionIndex = 9;
    // The sum is the double just above the one for 0.3, so printing fewer than 17 significant
    // digits would read back as another number.
    r.Settings.View.LeftX = 0.1 + 0.2; // no short decimal
    r.Settings.View.TopY = -1e-300;
    r.Settings.View.YExtent = -3.0;
    r.Settings.View.MaxIterations = -5;
    r.Settings.View.CalcAllPoints = 1;
    r.Settings.Palette = PaletteChoice::Stripes;
    r.Settings.Rotate = 3;
    r.Output = "it's here.png";
    // Indices, Stats, Threads and Progress are left untouched and the line holds nothing for them.
    // The file name closes its quotes, adds an escaped quote and opens quotes again, which a shell
    // joins into the one word it's here.png.
    EXPECT_EQ(RepeatingCommandLine(r).toStdString(),
              "vortilux-render --size=33x21 --type=madelfn+exp --function=log "
              "--left=0.30000000000000004 --top=-1e-300 --extent=-3 --iterations=-5 "
              "--accuracy=all --palette=stripes --rotate=3 -o 'it'\\''s here.png'");
    // Every value reads back as itself.
    const ParsedOptions parsed =
        Parse({"--left=0.30000000000000004", "--top=-1e-300", "--extent=-3"});
    ASSERT_EQ(parsed.What, ParsedOptions::Render);
    EXPECT_EQ(parsed.Options.Settings.View.LeftX, r.Settings.View.LeftX);
    EXPECT_EQ(parsed.Options.Settings.View.TopY, r.Settings.View.TopY);
}

} // namespace
