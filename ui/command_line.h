#pragma once

// What the viewer's command line asks for: picture files to open, or a text to print and an
// exit status (--help, --version, an option it does not know). Plain C++, no window calls.

#include <string>
#include <vector>

struct ProgramCommand {
    // False: print Output, to standard output when Status is 0 and else to standard error, and
    // end with Status, without a window.
    bool Run = true;
    std::vector<std::string> Pictures; // in the order given
    std::string Output;
    int Status = 0;
};

// The status of a command line the program does not take.
inline constexpr int UsageStatus = 2;

// argv[0] is the program; the words after it are read. version: as --version prints it.
ProgramCommand ReadProgramCommand(int argc, const char* const* argv, const std::string& version);
