// The viewer's command line: the words it reads, and the program itself started with --help,
// --version, an option it does not know and files, with no display to open a window on.

#include "ui/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

ProgramCommand Read(const std::vector<std::string>& words) {
    std::vector<const char*> argv = {"vortilux"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    argv.push_back(nullptr);
    return ReadProgramCommand(static_cast<int>(argv.size() - 1), argv.data(), "9.8.7");
}

struct WordsCase {
    const char* Name;
    std::vector<std::string> Words;
    std::vector<std::string> Pictures; // when it runs
    int Status;                        // when it does not: 0 for help and version
    const char* Output;                // the start of what it prints
};

const WordsCase WordsCases[] = {
    {"NoWords", {}, {}, -1, ""},
    {"Files", {"a.png", "dir/b.png"}, {"a.png", "dir/b.png"}, -1, ""},
    {"ALoneDashIsAFile", {"-"}, {"-"}, -1, ""},
    {"AfterTwoDashesAllAreFiles", {"--", "--help", "-x.png"}, {"--help", "-x.png"}, -1, ""},
    {"Help", {"--help"}, {}, 0, "Usage: vortilux [OPTION]... [FILE.png]...\n"},
    {"ShortHelp", {"a.png", "-h"}, {}, 0, "Usage: vortilux"},
    {"Version", {"--version"}, {}, 0, "vortilux 9.8.7\n"},
    {"UnknownLongOption",
     {"--frobnicate"},
     {},
     2,
     "vortilux: unknown option '--frobnicate'\nUsage:"},
    {"UnknownShortOption", {"a.png", "-x"}, {}, 2, "vortilux: unknown option '-x'\nUsage:"},
    {"QtsOwnOptionIsNotOurs", {"-platform", "xcb"}, {}, 2, "vortilux: unknown option '-platform'"},
    {"HelpWithAValue", {"--help=all"}, {}, 2, "vortilux: unknown option '--help=all'"},
};

TEST(CommandLine, ReadsFilesAndOptions) {
    for (const WordsCase& c : WordsCases) {
        SCOPED_TRACE(c.Name);
        const ProgramCommand command = Read(c.Words);
        EXPECT_EQ(command.Run, c.Status < 0);
        if (command.Run) {
            EXPECT_EQ(command.Pictures, c.Pictures);
            continue;
        }
        EXPECT_EQ(command.Status, c.Status);
        EXPECT_EQ(command.Output.rfind(c.Output, 0), 0u) << command.Output;
        EXPECT_EQ(command.Output.back(), '\n');
    }
}

TEST(CommandLine, TheUsageNamesEveryOption) {
    const std::string usage = Read({"--help"}).Output;
    for (const char* option : {"-h, --help", "--version", "--", "FILE"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // An unknown option prints the same usage after its complaint.
    const std::string complaint = Read({"-q"}).Output;
    EXPECT_EQ(complaint.substr(complaint.find('\n') + 1), usage);
}

struct ViewerRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real program, with no display of any kind in its environment, so that anything that
// tried to open a window would fail; killed after a minute should it wait for one anyway.
ViewerRun RunViewer(const std::string& arguments) {
    const std::string base = ::testing::TempDir() + "command_line_" + std::to_string(getpid());
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 '" +
        std::string(VORTILUX_PATH) + "' " + arguments + " >'" + base + ".out' 2>'" + base + ".err'";
    ViewerRun run;
    const int status = std::system(command.c_str());
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = Slurp(base + ".out");
    run.Err = Slurp(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return run;
}

TEST(ViewerCommandLine, HelpAndVersionPrintToStandardOutputWithoutAWindow) {
    const ViewerRun help = RunViewer("--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out, Read({"--help"}).Output);
    EXPECT_EQ(help.Err, "");
    const ViewerRun version = RunViewer("--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("vortilux ") + VORTILUX_VERSION + "\n");
    EXPECT_EQ(version.Err, "");
}

TEST(ViewerCommandLine, AnUnknownOptionPrintsTheUsageToStandardErrorAndEndsWithTwo) {
    const ViewerRun run = RunViewer("first.png --frobnicate");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, Read({"--frobnicate"}).Output);
}

TEST(ViewerCommandLine, FilesNeedADisplayAsTheViewerDoes) {
    // With files to open the viewer starts, and without a display says so, as it does with none.
    const ViewerRun withFiles = RunViewer("first.png second.png");
    const ViewerRun without = RunViewer("");
    EXPECT_NE(withFiles.Status, 0);
    EXPECT_EQ(withFiles.Status, without.Status);
    EXPECT_EQ(withFiles.Err, without.Err);
    EXPECT_NE(withFiles.Err.find("no display"), std::string::npos) << withFiles.Err;
}

} // namespace
