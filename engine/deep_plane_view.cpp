#include "deep_plane_view.h"

#include "point_color.h"
#include "setting_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mpfr.h>

namespace {

// The bits a view read from text keeps beyond what it needs.
constexpr int ZoomRoomBits = 64;

// A double keeps 17 significant decimal digits; a text with more asks for more.
constexpr int DoubleDigits = 17;

int SignificantDigits(std::string_view text) {
    const std::size_t exponent = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, exponent);
    const std::size_t first = mantissa.find_first_of("123456789");
    const std::size_t last = mantissa.find_last_of("123456789");
    if (first == std::string_view::npos) {
        return 0;
    }
    int digits = 0;
    for (std::size_t i = first; i <= last; ++i) {
        digits += mantissa[i] >= '0' && mantissa[i] <= '9';
    }
    return digits;
}

// How a text reads as a double: Read, and whether it is past doubles toward 0 (Tiny) or away
// from it (Huge). An optional '+' before the number, nothing after it.
struct DoubleReading {
    bool Read = false;
    bool Tiny = false;
    double Value = 0;
};

DoubleReading ReadDouble(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    DoubleReading reading;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, reading.Value);
    if (result.ptr != end) {
        return reading;
    }
    if (result.ec == std::errc()) {
        reading.Read = std::isfinite(reading.Value);
        return reading;
    }
    if (result.ec == std::errc::result_out_of_range) {
        const ParsedBigFloat full = BigFloat::FromText(text);
        reading.Tiny = full.Value && full.Value->Exponent() < 0;
        reading.Value = 0;
    }
    return reading;
}

// A double exactly, whatever the precision it is read at later.
BigFloat Exactly(double value) {
    return BigFloat(value, 53);
}

int WidestOf(const BigFloat& a, const BigFloat& b, const BigFloat& c) {
    return std::max({a.Precision(), b.Precision(), c.Precision()});
}

} // namespace

bool operator==(const PlaneView& a, const PlaneView& b) {
    if (a.LeftX != b.LeftX || a.TopY != b.TopY || a.YExtent != b.YExtent) {
        return false;
    }
    if (!a.Deep || !b.Deep) {
        return !a.Deep && !b.Deep;
    }
    return a.Deep->Left == b.Deep->Left && a.Deep->Top == b.Deep->Top &&
           a.Deep->Extent == b.Deep->Extent;
}

PlaneView PlaneViewOf(const BigFloat& left, const BigFloat& top, const BigFloat& extent) {
    PlaneView view;
    view.LeftX = left.ToDouble();
    view.TopY = top.ToDouble();
    view.YExtent = extent.ToDouble();
    if (IsDeepView(left, top, extent, HighestImageHeight)) {
        auto deep = std::make_shared<DeepView>();
        deep->Left = left;
        deep->Top = top;
        deep->Extent = extent;
        deep->PrecisionBits = WidestOf(left, top, extent);
        view.Deep = std::move(deep);
    }
    return view;
}

DeepView FullNumbersOf(const PlaneView& view) {
    if (view.Deep) {
        return *view.Deep;
    }
    DeepView full;
    full.Left = Exactly(view.LeftX);
    full.Top = Exactly(view.TopY);
    full.Extent = Exactly(view.YExtent);
    full.PrecisionBits = 53;
    return full;
}

bool RendersDeep(const PlaneView& view, int height) {
    return view.Deep && IsDeepView(view.Deep->Left, view.Deep->Top, view.Deep->Extent, height);
}

std::unique_ptr<DeepPointColors> DeepColorsFor(const FractalParams& view, int width, int height,
                                               DeepStop stop) {
    if (!RendersDeep(view, height)) {
        return nullptr;
    }
    const DeepView deep = MakeDeepView(view.Deep->Left, view.Deep->Top, view.Deep->Extent, height);
    const DeepFormula formula{view.FractalType, view.MaxIterations, view.FunctionIndex};
    return std::make_unique<DeepPointColors>(deep, formula, width, height, std::move(stop));
}

std::string MagnificationText(const PlaneView& view, int digits) {
    char text[64];
    // Where doubles hold the magnification, it is theirs, as it always was.
    if (!view.Deep || (std::isnormal(view.YExtent) && std::isnormal(1.0 / view.YExtent))) {
        std::snprintf(text, sizeof text, "%.*g", digits, 1.0 / view.YExtent);
        return text;
    }
    BigFloat one(1.0, 64);
    const BigFloat magnification = one / view.Deep->Extent.WithPrecision(64);
    mpfr_snprintf(text, sizeof text, "%.*Rg", digits, magnification.Get());
    return text;
}

std::string LeftText(const PlaneView& view) {
    return view.Deep ? view.Deep->Left.ToText() : ExactDecimal(view.LeftX);
}

std::string TopText(const PlaneView& view) {
    return view.Deep ? view.Deep->Top.ToText() : ExactDecimal(view.TopY);
}

std::string ExtentText(const PlaneView& view) {
    return view.Deep ? view.Deep->Extent.ToText() : ExactDecimal(view.YExtent);
}

namespace {

// A text without the '+' our readers allow before a number.
std::string_view Unsigned(std::string_view text) {
    return text.size() > 1 && text.front() == '+' && text[1] != '-' ? text.substr(1) : text;
}

// The double of a text, or the number in full when the double is not all of it.
struct PlaneNumber {
    DoubleReading Double;
    bool NeedsFull = false; // past doubles, or more digits than a double keeps
};

std::optional<PlaneNumber> ReadPlaneNumber(std::string_view text) {
    PlaneNumber number;
    number.Double = ReadDouble(text);
    if (!number.Double.Read && !number.Double.Tiny) {
        return std::nullopt;
    }
    number.NeedsFull = number.Double.Tiny || SignificantDigits(text) > DoubleDigits;
    if (number.NeedsFull && !BigFloat::FromText(text).Value) {
        return std::nullopt;
    }
    return number;
}

} // namespace

ParsedPlaneView PlaneViewFromText(std::string_view left, std::string_view top,
                                  std::string_view extent) {
    ParsedPlaneView parsed;
    const std::optional<PlaneNumber> l = ReadPlaneNumber(left);
    const std::optional<PlaneNumber> t = ReadPlaneNumber(top);
    const std::optional<PlaneNumber> e = ReadPlaneNumber(extent);
    if (!l || !t || !e) {
        parsed.Error = !l ? "left" : (!t ? "top" : "extent");
        return parsed;
    }
    const bool extentHeld = e->Double.Read && IsUsableExtent(e->Double.Value);
    bool full = l->NeedsFull || t->NeedsFull || e->NeedsFull || !extentHeld;
    PlaneView view{l->Double.Value, t->Double.Value, e->Double.Value, nullptr};
    if (!full) {
        full = IsDeepView(BigFloat(view.LeftX, 53), BigFloat(view.TopY, 53),
                          BigFloat(view.YExtent, 53), HighestImageHeight);
    }
    if (!full) {
        parsed.View = view;
        return parsed;
    }
    ParsedDeepView deep = DeepViewFromText(
        left.front() == '+' ? left.substr(1) : left, top.front() == '+' ? top.substr(1) : top,
        extent.front() == '+' ? extent.substr(1) : extent, HighestImageHeight);
    if (!deep.View || deep.View->Extent.IsZero()) {
        parsed.Error = "extent";
        return parsed;
    }
    // An extent past doubles' reach is taken only where the view needs it in full.
    if (!extentHeld &&
        !IsDeepView(deep.View->Left, deep.View->Top, deep.View->Extent, HighestImageHeight)) {
        parsed.Error = "extent";
        return parsed;
    }
    // Each number from its own digits at the precision that every digit given needs, or that
    // the view needs on the highest image with room for 64 halvings more: not widened from fewer
    // bits, so that its shortest text is the one it was read from, whatever the order the
    // numbers come in, and zooms in from it keep its digits.
    auto numbers = std::make_shared<DeepView>(std::move(*deep.View));
    numbers->PrecisionBits = std::max(
        {DeepPrecisionBits(numbers->Left, numbers->Top, numbers->Extent, HighestImageHeight) +
             ZoomRoomBits,
         BigFloat::PrecisionForText(Unsigned(left)), BigFloat::PrecisionForText(Unsigned(top)),
         BigFloat::PrecisionForText(Unsigned(extent))});
    const auto reread = [&numbers](std::string_view text, BigFloat& number) {
        number = *BigFloat::FromText(text, numbers->PrecisionBits).Value;
    };
    reread(Unsigned(left), numbers->Left);
    reread(Unsigned(top), numbers->Top);
    reread(Unsigned(extent), numbers->Extent);
    view.YExtent = numbers->Extent.ToDouble();
    view.Deep = std::move(numbers);
    parsed.View = view;
    return parsed;
}

uint16_t DeepPointColor(const PointColorSettings& s, int16_t px, int16_t py) {
    return ColorIndex(s.Deep->Count(px, py), s.Formula.MaxIterations);
}

bool DeepPointColorsUnlessStopped(const PointColorSettings& s, const int16_t* xs, const int16_t* ys,
                                  int n, int32_t* counts, uint16_t* colors,
                                  const IterationBreak* stop) {
    if (!s.Deep->CountPixels(xs, ys, n, counts)) {
        // The rendering learns of the stop as from a look of its own, and draws nothing of the
        // pixels.
        if (stop != nullptr) {
            stop->Now();
        }
        return false;
    }
    for (int i = 0; i < n; ++i) {
        colors[i] = ColorIndex(counts[i], s.Formula.MaxIterations);
    }
    return true;
}
