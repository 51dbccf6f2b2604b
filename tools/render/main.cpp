// vortilux-render: the engine of the viewer as a batch command.

#include "render_command.h"
#include "render_options.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The arguments are read through Qt, which needs app to exist first.
    const ParsedOptions parsed = ParseRenderOptions(QCoreApplication::arguments());
    switch (parsed.What) {
    case ParsedOptions::Help:
        out << parsed.Text;
        return 0;
    case ParsedOptions::Error:
        // Option errors go to stderr with status 2, so standard output carries none of them.
        err << parsed.Text << Qt::endl;
        return 2;
    case ParsedOptions::Render:
        break;
    }
    // The last argument tells whether stderr is a terminal.
    return RunRender(parsed.Options, out, err, isatty(fileno(stderr)) != 0);
}
