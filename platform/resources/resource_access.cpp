#include "platform/resources/resource_access.h"

#include "platform/resources/program_resources.h"
#include "platform/test_seams.h"

namespace {

const ResourceScript* Replacement = nullptr;

} // namespace

const ResourceScript& LayerResources() {
    return Replacement != nullptr ? *Replacement : ProgramResources();
}

void TestSeams::UseResourceScript(const ResourceScript* script) {
    Replacement = script;
}
