// Feeds arbitrary box texts to the Options dialog's text rules and checks what a box may be
// left holding: never a refused value, never a zero, and text that reads back as itself.

#include "ui/option_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "option_text fuzz: %s\n", what);
        std::abort();
    }
}

std::string Shown(double value) {
    char buffer[26];
    FormatPlaneText(value, buffer, sizeof buffer);
    return buffer;
}

// Two doubles from the head of the input serve as a box's current and accepted values when
// the box could have held them; otherwise the opening view's.
double TakeDouble(const uint8_t*& data, std::size_t& size, bool (*usable)(double),
                  double fallback) {
    double value = fallback;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    return usable(value) ? value : fallback;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const double current = TakeDouble(data, size, IsUsableExtent, 1.25);
    const double accepted = TakeDouble(data, size, IsUsableExtent, 2.5);
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The dialog reads at most 6 characters of Max. Iterations; there it is atol itself.
    const std::string iterationText = text.substr(0, 6);
    Check(ReadIterationText(iterationText.c_str()) == std::atol(iterationText.c_str()),
          "iteration text differs from atol");
    Check(SettleIterations(text.c_str(), 100) != 0, "iteration limit settled on 0");

    const double coordinate = SettleCoordinate(text.c_str(), current, accepted);
    const double extent = SettleExtent(text.c_str(), current, accepted);
    Check(IsUsableCoordinate(coordinate) && coordinate != 0, "coordinate refused or zero");
    Check(IsUsableExtent(extent), "extent refused");

    for (double value : {coordinate, extent}) {
        // What a box shows fits what it reads back, and reading it back changes nothing.
        const std::string shown = Shown(value);
        Check(shown.size() <= 24, "shown text longer than a box reads");
        Check(Shown(SettleExtent(shown.c_str(), value, value)) == shown || !IsUsableExtent(value),
              "shown extent reads back differently");
        Check(Shown(SettleCoordinate(shown.c_str(), value, value)) == shown,
              "shown coordinate reads back differently");
    }
    return 0;
}
