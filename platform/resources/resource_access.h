#pragma once

// Inside the platform layer: the resource script menus and dialogs are built from (the
// program's own, or one a test put in its place).

#include "platform/resources/resource_script.h"

const ResourceScript& LayerResources();
