// The three readers of a view's settings: the Options dialog, picture files and vortilux-render's
// command line. Where they once drifted apart, they now take or refuse a value alike, and the two
// that explain a refusal explain it in the same words.

#include "engine/setting_rules.h"
#include "render_options.h"
#include "resources/resource.h"
#include "tests/platform/picture_samples.h"
#include "tests/ui/ui_test_fixture.h"

#include <cstring>
#include <optional>
#include <string>
#include <zlib.h>

namespace {

void AppendWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    AppendWord(png, static_cast<uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    AppendWord(png, static_cast<uint32_t>(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// A PNG whose header claims width x height of indexed colour with 129 colours: its rows would be
// read only after the size is taken.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    AppendWord(header, width);
    AppendWord(header, height);
    header.insert(header.end(), {8, 3, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "PLTE", std::vector<uint8_t>(FractalPaletteSize * 3, 0));
    AppendChunk(png, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01});
    AppendChunk(png, "IEND", {});
    return png;
}

// What follows " is not " in a refusal, or nothing when the message has no such words.
std::string Refusal(const std::string& message) {
    const std::size_t at = message.find(" is not ");
    return at == std::string::npos ? std::string() : message.substr(at + 8);
}

// The command line's verdict on one option: empty when taken, else its message.
std::string CommandLineRefusal(const char* option, const char* value) {
    const ParsedOptions parsed = ParseRenderOptions(
        {"vortilux-render", QStringLiteral("--%1=%2").arg(QLatin1String(option), value)});
    return parsed.What == ParsedOptions::Render ? std::string() : parsed.Text.toStdString();
}

std::string PictureRefusal(const std::vector<uint8_t>& bytes) {
    const PictureReading reading = ReadPictureBytes(bytes.data(), bytes.size());
    return reading.Read ? std::string() : reading.Error;
}

struct ReaderCase {
    const char* Name;
    const char* Option; // vortilux-render's option; the picture's key is its setting's
    const char* Value;
    bool Taken;
    int Box = 0; // the Options dialog's box for the setting, if it has one
};

const ReaderCase ReaderCases[] = {
    // An extent past doubles makes a view that keeps its numbers in full.
    {"ExtentWithAnInfiniteReciprocal", "extent", "1e-320", true, IDC_YEXTENT},
    {"ExtentFarPastDoubles", "extent", "1e-1000", true, IDC_YEXTENT},
    {"MalformedExtentPastDoubles", "extent", "1e-1000x", false, IDC_YEXTENT},
    {"ExtentBeyondDoubles", "extent", "1e400", false, IDC_YEXTENT},
    {"ZeroExtentPastDoubles", "extent", "0e-1000", false},
    {"LeftOfFortyDigits", "left", "-0.7436438870371587047521915061147705183624", true, IDC_LEFTX},
    {"SmallExtent", "extent", "1e-300", true, IDC_YEXTENT},
    {"InfiniteLeft", "left", "inf", false, IDC_LEFTX},
    {"ZeroIterations", "iterations", "0", false},
    {"TypeOutOfRange", "type", "7", false},
    {"FunctionOutOfRange", "function", "13", false},
    {"LastFunction", "function", "12", true},
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.Name;
}

const SettingText& SettingFor(const char* option) {
    for (const SettingText& setting : SettingTexts()) {
        if (std::strcmp(setting.Option, option) == 0) {
            return setting;
        }
    }
    throw std::logic_error(std::string("no setting ") + option);
}

class SettingReaders : public UiTest, public testing::WithParamInterface<ReaderCase> {
protected:
    // What the dialog's box leaves in the child once OK ends it after value was typed.
    double TypedIntoTheDialog(int box, const char* value) {
        TMyMDIChild* child = Children().at(0);
        TestSeams::OnNextModalDialog([&](HWND dialog) {
            TestSeams::FocusControl(dialog, box);
            TestSeams::TypeIntoControl(dialog, box, value);
            TestSeams::FocusControl(dialog, IDCANCEL);
            TestSeams::ClickControl(dialog, IDOK);
        });
        Command(CM_SETTYPE);
        return box == IDC_YEXTENT ? child->YExtent : child->LeftX;
    }
};

TEST_P(SettingReaders, TakeOrRefuseAValueAlikeInTheSameWords) {
    const ReaderCase& c = GetParam();
    const std::string commandLine = CommandLineRefusal(c.Option, c.Value);
    const std::string picture = PictureRefusal(SampleWithChunk(SettingFor(c.Option).Key, c.Value));
    EXPECT_EQ(commandLine.empty(), c.Taken) << commandLine;
    EXPECT_EQ(picture.empty(), c.Taken) << picture;
    if (!c.Taken) {
        EXPECT_NE(commandLine.find(std::string("--") + c.Option), std::string::npos);
        EXPECT_NE(picture.find(SettingFor(c.Option).Key), std::string::npos);
        EXPECT_FALSE(Refusal(picture).empty()) << picture;
        EXPECT_EQ(Refusal(commandLine), Refusal(picture));
    }
    if (c.Box != 0) {
        const double before = c.Box == IDC_YEXTENT ? DefaultParams.YExtent : DefaultParams.LeftX;
        const double after = TypedIntoTheDialog(c.Box, c.Value);
        EXPECT_EQ(after != before, c.Taken) << "the dialog left " << after;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingReaders, testing::ValuesIn(ReaderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct SizeCase {
    const char* Name;
    uint32_t Width;
    uint32_t Height;
    bool Taken;
};

class PictureSizes : public testing::TestWithParam<SizeCase> {};

// A picture's size is taken by the command line and the picture reader alike: up to the largest
// picture, which the writer still writes, and no further.
TEST_P(PictureSizes, AreTakenAlikeByTheCommandLineAndThePictureReader) {
    const SizeCase& c = GetParam();
    const std::string size = std::to_string(c.Width) + "x" + std::to_string(c.Height);
    const std::string commandLine = CommandLineRefusal("size", size.c_str());
    const std::string picture = PictureRefusal(PngClaiming(c.Width, c.Height));
    EXPECT_EQ(commandLine.empty(), c.Taken) << commandLine;
    if (c.Taken) {
        // The claimed rows are not there: a size that is taken fails only later, on the rows.
        EXPECT_EQ(picture.find("is not a size"), std::string::npos) << picture;
    } else {
        EXPECT_FALSE(Refusal(picture).empty()) << picture;
        EXPECT_EQ(Refusal(commandLine), Refusal(picture));
    }
}

const SizeCase SizeCases[] = {
    {"Largest", 16384, 16384, true},
    {"WidestOfTheLargest", 32767, 8192, true},
    {"OnePixelRowTooMany", 16384, 16385, false},
    {"AboveTheLargestAsOnceWritten", 32767, 32767, false},
    {"WiderThanAnySide", 32768, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PictureSizes, testing::ValuesIn(SizeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The largest picture the writer takes reads back whole: a generated picture, one colour.
TEST(LargestPicture, ReadsBackWhole) {
    Picture picture = SamplePicture();
    picture.Indices = IndexImage(16384, 16384);
    std::fill(picture.Indices.Pixels.begin(), picture.Indices.Pixels.end(), uint8_t{77});
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePicture(picture, png, 4));
    const PictureReading reading = ReadPictureBytes(png.data(), png.size());
    ASSERT_TRUE(reading.Read) << reading.Error;
    EXPECT_EQ(reading.Read->Indices.Width, 16384);
    EXPECT_EQ(reading.Read->Indices.Height, 16384);
    EXPECT_TRUE(reading.Read->Indices.Pixels == picture.Indices.Pixels);

    picture.Indices = IndexImage(16384, 16385);
    EXPECT_FALSE(EncodePicture(picture, png)) << "a picture no reader takes was written";
}

} // namespace
