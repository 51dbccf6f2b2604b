#include "platform/picture/picture_text.h"

#include "engine/complex_function.h"
#include "engine/iterate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

// The keys that hold the settings; a file with none of them is not a picture of ours.
constexpr const char* SettingKeys[] = {"Size",   "Type",       "Function", "Left",    "Top",
                                       "Extent", "Iterations", "Accuracy", "Palette", "Rotate"};

// The whole text is the number, nothing before or after it.
template <class T> bool ReadWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// A name of the list, or its index; -1 for an index out of range, -2 for anything else.
int NameOrIndex(const std::string& text, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (text == names[i]) {
            return i;
        }
    }
    int index = 0;
    if (!ReadWhole(text, index)) {
        return -2;
    }
    return index >= 0 && index < count ? index : -1;
}

class ChunkReader {
public:
    explicit ChunkReader(const std::map<std::string, std::string>& chunks) : Chunks(chunks) {}

    // The value of a key; false (and the reason kept) when it is missing.
    bool Find(const char* key, std::string& value) {
        const auto found = Chunks.find(key);
        if (found == Chunks.end()) {
            return Fail(key, "is missing");
        }
        value = found->second;
        return true;
    }

    bool Fail(const char* key, const std::string& why) {
        if (Error.empty()) {
            Error = std::string("its ") + key + " " + why;
        }
        return false;
    }

    bool ReadListed(const char* key, const char* const* names, int count, int16_t& result,
                    const char* what) {
        std::string text;
        if (!Find(key, text)) {
            return false;
        }
        const int index = NameOrIndex(text, names, count);
        if (index == -1) {
            return Fail(key,
                        std::string("is out of range (0 to ") + std::to_string(count - 1) + ")");
        }
        if (index < 0) {
            return Fail(key, std::string("is not ") + what);
        }
        result = static_cast<int16_t>(index);
        return true;
    }

    bool ReadFinite(const char* key, double& result) {
        std::string text;
        if (!Find(key, text)) {
            return false;
        }
        if (!ReadWhole(text, result) || !std::isfinite(result)) {
            return Fail(key, "is not a finite number");
        }
        return true;
    }

    std::string Error;

private:
    const std::map<std::string, std::string>& Chunks;
};

bool ReadSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    return x != std::string::npos && ReadWhole(text.substr(0, x), width) &&
           ReadWhole(text.substr(x + 1), height);
}

} // namespace

PictureTextChunks PictureTextOf(const Picture& picture) {
    const PictureSettings& s = picture.Settings;
    return {
        {"Software", picture.Software},
        {"Size",
         std::to_string(picture.Indices.Width) + "x" + std::to_string(picture.Indices.Height)},
        {"Type", FractalTypeNames[s.View.FractalType]},
        {"Function", FunctionNames[s.View.FunctionIndex]},
        {"Left", ExactDecimal(s.View.LeftX)},
        {"Top", ExactDecimal(s.View.TopY)},
        {"Extent", ExactDecimal(s.View.YExtent)},
        {"Iterations", std::to_string(s.View.MaxIterations)},
        {"Accuracy", s.View.CalcAllPoints ? std::string("all") : std::to_string(s.View.Accuracy)},
        {"Palette", PaletteChoiceNames[static_cast<int>(s.Palette)]},
        {"Rotate", std::to_string(s.Rotate)},
        {"Command", picture.Command},
    };
}

std::string ReadPictureSettings(const std::map<std::string, std::string>& chunks, int width,
                                int height, PictureSettings& settings) {
    bool any = false;
    for (const char* key : SettingKeys) {
        any = any || chunks.count(key) != 0;
    }
    if (!any) {
        return "it holds no view: it is not a picture saved by Vortilux";
    }
    ChunkReader in(chunks);
    PictureSettings s;
    std::string text;
    int sizeWidth = 0;
    int sizeHeight = 0;
    if (in.Find("Size", text) && !ReadSize(text, sizeWidth, sizeHeight)) {
        in.Fail("Size", "is not a size WxH");
    } else if (in.Error.empty() && (sizeWidth != width || sizeHeight != height)) {
        in.Fail("Size", "is " + text + ", but the image is " + std::to_string(width) + "x" +
                            std::to_string(height));
    }
    in.ReadListed("Type", FractalTypeNames, FractalTypeCount, s.View.FractalType, "a formula type");
    in.ReadListed("Function", FunctionNames, FunctionCount, s.View.FunctionIndex, "a function");
    in.ReadFinite("Left", s.View.LeftX);
    in.ReadFinite("Top", s.View.TopY);
    if (in.ReadFinite("Extent", s.View.YExtent) && s.View.YExtent == 0.0) {
        in.Fail("Extent", "is 0");
    }
    if (in.Find("Iterations", text) &&
        (!ReadWhole(text, s.View.MaxIterations) || s.View.MaxIterations == 0)) {
        in.Fail("Iterations", "is not a non-zero 32-bit number");
    }
    if (in.Find("Accuracy", text)) {
        if (text == "all") {
            s.View.CalcAllPoints = 1;
        } else if (!ReadWhole(text, s.View.Accuracy) || s.View.Accuracy < 1 ||
                   s.View.Accuracy > 5) {
            in.Fail("Accuracy", "is not 1 to 5 or all");
        }
    }
    if (in.Find("Palette", text)) {
        // By name only, as written: an index would be a scheme nobody wrote.
        const auto* end = std::end(PaletteChoiceNames);
        const auto* name = std::find(std::begin(PaletteChoiceNames), end, text);
        if (name == end) {
            in.Fail("Palette", "is not a palette (start, red, blue, redblue or stripes)");
        } else {
            s.Palette = static_cast<PaletteChoice>(name - std::begin(PaletteChoiceNames));
        }
    }
    if (in.Find("Rotate", text) && (!ReadWhole(text, s.Rotate) || s.Rotate < 0)) {
        in.Fail("Rotate", "is not a number of steps, 0 or more");
    }
    if (in.Error.empty()) {
        settings = s;
    }
    return in.Error;
}
