#pragma once

// Inside the platform layer: files dropped on a window that accepts them, handed to its object
// as WM_DROPFILES once the drop is over.

#include "platform/win_api.h"

#include <string>
#include <vector>

struct HDROP__ {
    HDROP__();
    ~HDROP__();
    HDROP__(const HDROP__&) = delete;
    HDROP__& operator=(const HDROP__&) = delete;

    std::vector<std::string> Files; // local paths, in the drag's order
};

// The drops made and not yet finished (DragFinish), for the leak counts of the test seams.
int LiveDropCount();
