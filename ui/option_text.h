#pragma once

// The text rules of the Options dialog's edit boxes: how a box's text is read, how a value is
// shown, and which values a box or a button may leave behind. Plain functions with no window
// calls, so that they can be tested and fuzzed on their own.

#include "engine/setting_rules.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The text read by atol rules: leading white space, an optional sign, then decimal digits up to
// the first other character; no digits read as 0. Beyond the 32-bit range it saturates.
int32_t ReadIterationText(const char* text);

// The text scanned as by "%lg" (leading white space, decimal or hex forms, "inf", "nan");
// nothing when no number can be converted. The decimal point is always '.'.
std::optional<double> ScanPlaneText(const char* text);

// "%ld" and "%16.15g" into buffer, cut to room - 1 characters and terminated. The double form
// keeps its leading blanks: 2.5 is thirteen blanks and "2.5".
void FormatIterationText(int32_t value, char* buffer, std::size_t room);
void FormatPlaneText(double value, char* buffer, std::size_t room);

// A coordinate, extent or magnification that a box or a move may set follows the rules of
// every reader of a view's settings (engine/setting_rules.h).

// What a box settles on when it loses the focus. The Max. Iterations text reading as 0 falls
// back to the accepted value. A double box takes the scanned value unless it cannot be scanned
// or is refused (then it keeps current); a zero of either sign falls back to accepted.
int32_t SettleIterations(const char* text, int32_t accepted);
double SettleCoordinate(const char* text, double current, double accepted);
double SettleExtent(const char* text, double current, double accepted);
