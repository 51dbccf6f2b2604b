/*
 * Turns a picture's settings into text and back through one table, whose rows pair a reader with a
 * writer and the wording of a refusal. A reader parses the whole text, checks the value and only
 * then stores it, so that a refused text leaves the settings as they were. The usability rules
 * stand apart from the table, so that callers who already hold numbers can apply the same limits.
 */
#include "setting_rules.h"

#include "complex_function.h"
#include "deep_plane_view.h"
#include "iterate.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The whole text is the number, with an optional '+' before it and nothing after it.
template <class T> bool ReadWhole(std::string_view text, T& value) {
    // from_chars takes a '-' but no '+', so one plus is stripped here. "+-5" keeps its plus and
    // fails, as do "++5" and a lone "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    T read{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, read);
    // from_chars stops at the first character it cannot use: "12px" yields 12 without an error,
    // and only the end pointer gives it away. A number too large for T comes back as an error
    // code.
    if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    value = read;
    return true;
}

// A name of the list, or its index.
bool ReadNameOrIndex(std::string_view text, const char* const* names, int count, int16_t& value) {
    // Names are compared exactly, case included, and before any index is tried.
    for (int i = 0; i < count; ++i) {
        if (text == names[i]) {
            value = static_cast<int16_t>(i);
            return true;
        }
    }
    int index = 0;
    // The range is checked before narrowing to 16 bits, since the stored value later indexes the
    // name tables.
    if (!ReadWhole(text, index) || index < 0 || index >= count) {
        return false;
    }
    value = static_cast<int16_t>(index);
    return true;
}

// Decimal digits only, no sign.
bool ReadSide(std::string_view text, int64_t& side) {
    // Nine digits keep a side at 999999999 or less. The digit test also shuts out the leading '+'
    // that ReadWhole would accept.
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string_view::npos && ReadWhole(text, side);
}

bool ReadSize(std::string_view text, PictureSettings&, PictureSize& size) {
    // The split is at the first x, so in "640x480x2" the height would be "480x2", which fails the
    // digit test. A missing side is an empty text and fails too.
    const std::size_t x = text.find_first_of("xX");
    int64_t width = 0;
    int64_t height = 0;
    if (x == std::string_view::npos || !ReadSide(text.substr(0, x), width) ||
        !ReadSide(text.substr(x + 1), height) || !IsUsableSize(width, height)) {
        return false;
    }
    size = {static_cast<int>(width), static_cast<int>(height)};
    return true;
}

// The number the whole text reads as, into field, when usable takes it.
template <class T, class Usable> bool ReadUsable(std::string_view text, T& field, Usable usable) {
    // Parsed into a local of the field's own type: text beyond that type's range already fails in
    // ReadWhole, and the field is untouched until usable has agreed.
    T value{};
    if (!ReadWhole(text, value) || !usable(value)) {
        return false;
    }
    field = value;
    return true;
}

// The view with one of its numbers replaced by text, the others as they are: each reading
// takes all three, so that whatever their order, left and top are read at the precision the
// extent asks for.
bool ReadPlane(std::string_view left, std::string_view top, std::string_view extent,
               PictureSettings& s) {
    ParsedPlaneView parsed = PlaneViewFromText(left, top, extent);
    if (!parsed.View) {
        return false;
    }
    s.View.View() = std::move(*parsed.View);
    return true;
}

bool ReadLeft(std::string_view text, PictureSettings& s, PictureSize&) {
    // The new left is paired with the top and extent then in force. Setting all three one after
    // another therefore passes through mixed views, and each of them has to parse as well.
    return ReadPlane(text, TopText(s.View), ExtentText(s.View), s);
}

bool ReadTop(std::string_view text, PictureSettings& s, PictureSize&) {
    return ReadPlane(LeftText(s.View), text, ExtentText(s.View), s);
}

bool ReadExtent(std::string_view text, PictureSettings& s, PictureSize&) {
    return ReadPlane(LeftText(s.View), TopText(s.View), text, s);
}

bool ReadIterations(std::string_view text, PictureSettings& s, PictureSize&) {
    return ReadUsable(text, s.View.MaxIterations, IsUsableIterations);
}

bool ReadRotate(std::string_view text, PictureSettings& s, PictureSize&) {
    return ReadUsable(text, s.Rotate, [](int64_t steps) { return steps >= 0; });
}

// A level samples at that level, "all" every point: each replaces what was there before.
bool ReadAccuracy(std::string_view text, PictureSettings& s, PictureSize&) {
    if (text == "all") {
        // Accuracy keeps its old level, which EdgeStep ignores while CalcAllPoints is set.
        s.View.CalcAllPoints = 1;
        return true;
    }
    int value = 0;
    if (!ReadWhole(text, value) || !IsUsableAccuracy(value)) {
        return false;
    }
    s.View.Accuracy = static_cast<int16_t>(value);
    // Without this a level read after "all" would have no effect, because EdgeStep tests
    // CalcAllPoints before it uses the divisor.
    s.View.CalcAllPoints = 0;
    return true;
}

// By name only: an index would be a scheme nobody wrote.
bool ReadPalette(std::string_view text, PictureSettings& s, PictureSize&) {
    for (int i = 0; i < PaletteChoiceCount; ++i) {
        if (text == PaletteChoiceNames[i]) {
            s.Palette = static_cast<PaletteChoice>(i);
            return true;
        }
    }
    return false;
}

std::string ListOrIndex(const char* what, const char* const* names, int count) {
    // The last index is count - 1: four names end in "or 0 to 3".
    return std::string(what) + " (" + NameList(names, count) + ", or 0 to " +
           std::to_string(count - 1) + ")";
}

std::vector<SettingText> MakeSettingTexts() {
    using S = const PictureSettings&;
    using M = PictureSettings&;
    using Z = PictureSize&;
    // Read and Write are plain function pointers, so the lambdas below must capture nothing. The
    // limits in the Expected texts are built from the constants the checks use, so the wording
    // follows when a limit changes.
    return {
        {"Size", "size", ReadSize,
         "a size WxH with sides 1 to " + std::to_string(MaxPictureSide) + " and at most " +
             std::to_string(MaxPicturePixels) + " pixels",
         [](S, PictureSize z) { return std::to_string(z.Width) + "x" + std::to_string(z.Height); }},
        {"Type", "type",
         [](std::string_view t, M s, Z) {
             // The bounds check in ReadNameOrIndex is what keeps the writer's lookup in
             // FractalTypeNames within the list for a value read here.
             return ReadNameOrIndex(t, FractalTypeNames, FractalTypeCount, s.View.FractalType);
         },
         ListOrIndex("a formula type", FractalTypeNames, FractalTypeCount),
         [](S s, PictureSize) { return std::string(FractalTypeNames[s.View.FractalType]); }},
        {"Function", "function",
         [](std::string_view t, M s, Z) {
             return ReadNameOrIndex(t, FunctionNames, FunctionCount, s.View.FunctionIndex);
         },
         ListOrIndex("a function", FunctionNames, FunctionCount),
         [](S s, PictureSize) { return std::string(FunctionNames[s.View.FunctionIndex]); }},
        {"Left", "left", ReadLeft, "a finite number",
         [](S s, PictureSize) { return LeftText(s.View); }},
        {"Top", "top", ReadTop, "a finite number",
         [](S s, PictureSize) { return TopText(s.View); }},
        {"Extent", "extent", ReadExtent, "a finite, non-zero number",
         [](S s, PictureSize) { return ExtentText(s.View); }},
        {"Iterations", "iterations", ReadIterations, "a non-zero 32-bit integer",
         [](S s, PictureSize) { return std::to_string(s.View.MaxIterations); }},
        {"Accuracy", "accuracy", ReadAccuracy,
         "an accuracy " + std::to_string(MinAccuracy) + " to " + std::to_string(MaxAccuracy) +
             " or all",
         [](S s, PictureSize) {
             // While every point is sampled no level is written, just as the reader of "all" takes
             // none.
             return s.View.CalcAllPoints ? std::string("all") : std::to_string(s.View.Accuracy);
         }},
        {"Palette", "palette", ReadPalette,
         "a palette (" + NameList(PaletteChoiceNames, PaletteChoiceCount) + ")",
         [](S s, PictureSize) {
             return std::string(PaletteChoiceNames[static_cast<int>(s.Palette)]);
         }},
        {"Rotate", "rotate", ReadRotate, "a number of steps, 0 or more",
         [](S s, PictureSize) { return std::to_string(s.Rotate); }},
    };
}

} // namespace

bool IsUsableCoordinate(double value) {
    return std::isfinite(value);
}

bool IsUsableExtent(double value) {
    if (!std::isfinite(value) || value == 0) {
        return false;
    }
    // A tiny extent can be finite and non-zero and still have no finite reciprocal: 1 / 1e-310
    // overflows to infinity, so it is refused. The sign is not tested: -2.5 passes, with -0.4 as
    // its reciprocal.
    const double reciprocal = 1 / value;
    return std::isfinite(reciprocal) && reciprocal != 0;
}

bool IsUsableIterations(int64_t value) {
    // The value arrives in 64 bits so that one outside the 32-bit range is refused here instead of
    // being narrowed first. Negative limits pass.
    return value != 0 && value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

bool IsUsableAccuracy(int64_t value) {
    return value >= MinAccuracy && value <= MaxAccuracy;
}

bool IsUsableSize(int64_t width, int64_t height) {
    // The sides are checked first, so the product is formed only from sides up to 32767 and cannot
    // overflow. 16384x16384 is exactly MaxPicturePixels and passes; 16385x16384 is refused though
    // both sides are allowed.
    return width >= 1 && width <= MaxPictureSide && height >= 1 && height <= MaxPictureSide &&
           width * height <= MaxPicturePixels;
}

std::string ExactDecimal(double value) {
    char buffer[64];
    // Called without a precision, to_chars writes the shortest text that reads back exactly, at
    // most 24 characters for a double, so the buffer suffices. It adds no terminating zero, hence
    // the string is built from the two pointers.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NameList(const char* const* names, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += (i ? ", " : "") + std::string(names[i]);
    }
    return list;
}

const std::vector<SettingText>& SettingTexts() {
    // Built on the first call, once even if several threads arrive together; callers may keep the
    // reference while the program runs.
    static const std::vector<SettingText> texts = MakeSettingTexts();
    return texts;
}

std::string SizeRefusal(int64_t width, int64_t height) {
    // Relies on Size being the first row of the table; a row put before it would change the words
    // of this refusal.
    const SettingText& size = SettingTexts().front();
    return std::string("its ") + size.Key + " " + std::to_string(width) + "x" +
           std::to_string(height) + " is not " + size.Expected;
}
