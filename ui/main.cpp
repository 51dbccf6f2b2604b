#include "ui/command_line.h"
#include "ui/my_app.h"

#include <cstdio>

int main(int argc, char** argv) {
    const ProgramCommand command = ReadProgramCommand(argc, argv, VORTILUX_VERSION);
    if (!command.Run) {
        std::fputs(command.Output.c_str(), command.Status == 0 ? stdout : stderr);
        return command.Status;
    }
    // The words after the program's name are the program's own: the platform hears only it.
    TMyApp app("Vortilux", argc > 0 ? 1 : 0, argv);
    app.Pictures = command.Pictures;
    app.Run();
    return app.Status;
}
