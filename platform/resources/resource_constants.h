#pragma once

// The system's names that a resource script may use without defining them: window, dialog and
// control styles, the dialog button ids, the standard MDI commands and the virtual keys the
// accelerators use.

#include <cstdint>
#include <optional>
#include <string_view>

// The value of a system constant; nullopt for a name the system does not define.
std::optional<int64_t> SystemConstantValue(std::string_view name);
