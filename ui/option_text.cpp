#include "ui/option_text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// Qt adopts the user's locale at start-up; the boxes always read and show '.' as the decimal
// point, so every conversion here runs in the C locale on this thread.
class CLocaleScope {
public:
    CLocaleScope() : Previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(Previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    // Should it ever be missing, uselocale(0) leaves the thread's locale as it is.
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        return c;
    }
    locale_t Previous;
};

double Settle(const char* text, double current, double accepted, bool (*usable)(double)) {
    double value = current;
    if (const std::optional<double> scanned = ScanPlaneText(text)) {
        // A zero is not refused here: it falls back to the accepted value below.
        if (*scanned == 0 || usable(*scanned)) {
            value = *scanned;
        }
    }
    return value == 0 ? accepted : value;
}

} // namespace

int32_t ReadIterationText(const char* text) {
    const CLocaleScope cLocale;
    const long value = std::strtol(text, nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

std::optional<double> ScanPlaneText(const char* text) {
    const CLocaleScope cLocale;
    double value = 0;
    if (std::sscanf(text, "%lg", &value) != 1) {
        return std::nullopt;
    }
    return value;
}

void FormatIterationText(int32_t value, char* buffer, std::size_t room) {
    const CLocaleScope cLocale;
    std::snprintf(buffer, room, "%ld", static_cast<long>(value));
}

void FormatPlaneText(double value, char* buffer, std::size_t room) {
    const CLocaleScope cLocale;
    std::snprintf(buffer, room, "%16.15g", value);
}

int32_t SettleIterations(const char* text, int32_t accepted) {
    const int32_t value = ReadIterationText(text);
    return value == 0 ? accepted : value;
}

double SettleCoordinate(const char* text, double current, double accepted) {
    return Settle(text, current, accepted, IsUsableCoordinate);
}

double SettleExtent(const char* text, double current, double accepted) {
    return Settle(text, current, accepted, IsUsableExtent);
}
