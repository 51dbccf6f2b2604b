#pragma once

// A resource script that cannot be read: where and why; and how the reader reaches included
// files.

#include <functional>
#include <optional>
#include <string>

struct ResourceError {
    std::string File;
    int Line = 0;
    std::string Message;

    std::string ToString() const; // "file:line: message"
};

// Reads an included file's text by its name as written; nullopt when it cannot be read.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;
