/*
 * Formats a script error as one line for display, its parts joined by colons.
 */
#include "platform/resources/resource_error.h"

std::string ResourceError::ToString() const {
    return File + ":" + std::to_string(Line) + ": " + Message;
}
