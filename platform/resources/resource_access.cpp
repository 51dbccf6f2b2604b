/*
 * Chooses the resource script in force: the program's own, unless a test has put another in its
 * place.
 */
#include "platform/resources/resource_access.h"

#include "platform/resources/program_resources.h"
#include "platform/test_seams.h"

#include <algorithm>

namespace {

// Not owned: a script set here must outlive its use, and null brings the program's own back.
const ResourceScript* Replacement = nullptr;

} // namespace

const ResourceScript& LayerResources() {
    return Replacement != nullptr ? *Replacement : ProgramResources();
}

void TestSeams::UseResourceScript(const ResourceScript* script) {
    Replacement = script;
}

bool TestSeams::LeaveOutDialog(const std::string& name) {
    static ResourceScript without;
    if (name.empty()) {
        Replacement = nullptr;
        return true;
    }
    // Copied afresh each time, so a dialog left out by an earlier call returns.
    without = ProgramResources();
    const auto removed = std::erase_if(
        without.Dialogs, [&name](const DialogResource& dialog) { return dialog.Name == name; });
    Replacement = &without;
    return removed > 0;
}
