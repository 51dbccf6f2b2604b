/*
 * Turns the words of the command line into a ProgramCommand for main to act on: picture files to
 * open, or a text and an exit status. Words are read left to right, and the first help, version or
 * unknown option settles the result, dropping files already collected.
 */
#include "ui/command_line.h"

#include <utility>

namespace {

constexpr const char* Usage =
    "Usage: vortilux [OPTION]... [FILE.png]...\n"
    "Explore fractals of the Mandelbrot family, each view in a window of its own.\n"
    "Each FILE, a picture saved by Vortilux or by vortilux-render, opens in a window of its\n"
    "own, showing its view as it was saved; with no FILE one window opens on the first view.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "      --         the words after it are files, even one that starts with '-'\n";

ProgramCommand Printing(std::string output, int status) {
    ProgramCommand command;
    command.Run = false;
    command.Output = std::move(output);
    command.Status = status;
    return command;
}

} // namespace

ProgramCommand ReadProgramCommand(int argc, const char* const* argv, const std::string& version) {
    ProgramCommand command;
    bool optionsEnd = false;
    // Starting at 1 skips the program's name; with no further words the command keeps its defaults
    // and runs without pictures.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string word = argv[i];
        // A lone "-" is no option: it names a file, as any other word does.
        if (optionsEnd || word.size() < 2 || word[0] != '-') {
            command.Pictures.push_back(word);
        } else if (word == "--") {
            // After this "-a.png" is a file, and so is a second "--".
            optionsEnd = true;
        } else if (word == "-h" || word == "--help") {
            return Printing(Usage, 0);
        } else if (word == "--version") {
            return Printing("vortilux " + version + "\n", 0);
        } else {
            return Printing("vortilux: unknown option '" + word + "'\n" + Usage, UsageStatus);
        }
    }
    return command;
}
