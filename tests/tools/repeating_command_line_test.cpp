// The command line a rendering prints, and keeps in its PNG, pasted into a shell: the shell
// gives back the words the renderer read, so the same rendering is made into the same files.

#include "render_options.h"

#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The words /bin/sh makes of the line, after the program's name. Each comes back from printf
// ended by a zero byte; the line's own program name is replaced by that printf.
QStringList ShellWords(const QString& line) {
    const QString program = QStringLiteral("vortilux-render");
    EXPECT_TRUE(line.startsWith(program + QLatin1Char(' '))) << line.toStdString();
    const std::string script = "printf '%s\\0' " + line.mid(program.size()).toStdString();
    const std::string path =
        ::testing::TempDir() + "repeating_command_line_" + std::to_string(getpid()) + ".sh";
    FILE* file = std::fopen(path.c_str(), "w");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) {
        return {};
    }
    std::fputs(script.c_str(), file);
    std::fclose(file);
    FILE* shell = popen(("/bin/sh '" + path + "' 2>/dev/null").c_str(), "r");
    std::string output;
    char buffer[4096];
    for (std::size_t n; shell && (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
        output.append(buffer, n);
    }
    if (shell) {
        pclose(shell);
    }
    std::remove(path.c_str());
    QStringList words{program};
    for (std::size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos;
         start = end + 1) {
        words << QString::fromLocal8Bit(output.data() + start, static_cast<qsizetype>(end - start));
    }
    return words;
}

struct FileNameCase {
    const char* Name;
    const char* FileName;
};

class RepeatingCommandLineInAShell : public testing::TestWithParam<FileNameCase> {};

TEST_P(RepeatingCommandLineInAShell, GivesBackTheFilesAndTheView) {
    RenderOptions r;
    r.Output = QString::fromUtf8(GetParam().FileName) + QStringLiteral(".png");
    r.Indices = QString::fromUtf8(GetParam().FileName);
    r.Settings.View.LeftX = 0.1 + 0.2;
    r.Settings.View.YExtent = -1e-300;
    const QString line = RepeatingCommandLine(r);
    const ParsedOptions parsed = ParseRenderOptions(ShellWords(line));
    ASSERT_EQ(parsed.What, ParsedOptions::Render) << parsed.Text.toStdString() << "\n"
                                                  << line.toStdString();
    EXPECT_EQ(parsed.Options.Output.toStdString(), r.Output.toStdString()) << line.toStdString();
    EXPECT_EQ(parsed.Options.Indices.toStdString(), r.Indices.toStdString()) << line.toStdString();
    EXPECT_EQ(parsed.Options.Settings.View.LeftX, r.Settings.View.LeftX);
    EXPECT_EQ(parsed.Options.Settings.View.YExtent, r.Settings.View.YExtent);
}

INSTANTIATE_TEST_SUITE_P(
    FileNames, RepeatingCommandLineInAShell,
    testing::Values(FileNameCase{"Plain", "fractal"}, FileNameCase{"Blank", "my fractal"},
                    FileNameCase{"Quote", "it's"}, FileNameCase{"Backslash", "a\\b"},
                    FileNameCase{"LineBreakAtTheEnd", "map.pgm\n"},
                    FileNameCase{"LineBreakInside", "a\nb"}, FileNameCase{"Dollar", "$(echo x)"},
                    FileNameCase{"Backquote", "`x`"}, FileNameCase{"Semicolon", "a;b"},
                    FileNameCase{"Star", "*"}, FileNameCase{"Tilde", "~"},
                    FileNameCase{"Dash", "-x"}, FileNameCase{"Tab", "a\tb"},
                    FileNameCase{"NonAscii", "\xc3\xa9t\xc3\xa9"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
