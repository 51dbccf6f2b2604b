// Feeds arbitrary text to the resource-script reader: it must return, with a script or with a
// file:line message, and never crash, hang or recurse without bound.

#include "platform/resources/resource_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Includes: a small header, the input itself (a cycle) and one file that is missing.
    const IncludeReader reader = [&text](const std::string& name) -> std::optional<std::string> {
        if (name == "resource.h") {
            return std::string("#define CM_ONE 1\n#define CM_TWO (CM_ONE | 2)\n");
        }
        if (name == "self.rc" || name == "again.rc") {
            return text;
        }
        return std::nullopt;
    };
    ResourceScript script;
    ResourceError error;
    if (!ParseResourceScript(text, "self.rc", reader, script, error)) {
        if (error.File.empty() || error.Line < 0 || error.Message.empty()) {
            std::abort();
        }
    }
    return 0;
}
