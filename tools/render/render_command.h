#pragma once

// What vortilux-render does with its options: one rendering on all cores, then the files.

#include "render_options.h"

#include <QTextStream>

// Renders and writes what the options ask for; returns the exit status (0, or 1 when an output
// cannot be written or the image does not fit in memory). Statistics go to out, progress and
// messages to err.
int RunRender(const RenderOptions& options, QTextStream& out, QTextStream& err, bool errIsTerminal);
