#pragma once

// The command line of vortilux-render, read into the settings of one rendering. Reading changes
// nothing but what it returns (a --from file is only read), so that anything (a test, a fuzzer)
// can feed it any arguments.

#include "engine/picture_settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>

enum class ProgressChoice { WhenTerminal, Shown, Hidden };

struct RenderOptions {
    int16_t Width = 640;
    int16_t Height = 480;
    PictureSettings Settings; // the view, formula, palette and its cycling steps
    QString Output;           // PNG; empty: none
    QString Indices;          // binary PGM of the palette indices; empty: none
    bool Stats = false;
    int Threads = 0; // 0: all cores
    ProgressChoice Progress = ProgressChoice::WhenTerminal;
};

struct ParsedOptions {
    enum Outcome { Render, Help, Error } What = Render;
    RenderOptions Options;
    QString Text; // the help text, or the error message (one line, naming the option)
};

// arguments as the process got them, the program name first.
ParsedOptions ParseRenderOptions(const QStringList& arguments);

// A command line that renders the same image again (with the same output files).
QString RepeatingCommandLine(const RenderOptions& options);
