// Feeds arbitrary command lines to vortilux-render's option reader. Whatever it is given, it
// answers with a rendering whose settings lie in their ranges, the help, or one line naming
// what is wrong; and the command line it prints for a rendering reads back as the same one.

#include "render_options.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A broken rule ends the process through abort, which the fuzzer takes as a crash and so keeps the
// input that led to it. Unlike assert, this still checks in a build with NDEBUG.
void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "render_options fuzz: %s\n", what);
        std::abort();
    }
}

// The input is the arguments after the program's name, each ended by a zero byte; the
// shell hands a program its arguments as the system's 8-bit text.
QStringList Arguments(const uint8_t* data, std::size_t size) {
    QStringList arguments{QStringLiteral("vortilux-render")};
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    // The loop goes one step past the last byte, so that a final argument with no zero byte after
    // it is still added. The test for i == size has to come first, as data[size] must not be read.
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            // A zero byte ends an argument even when it is empty, but the end of the input adds
            // one only if bytes are left over. The bytes a, 0, 0, b give "a", "" and "b"; a, 0
            // gives just "a"; no input gives the program's name alone.
            if (i > start || i < size) {
                arguments << QString::fromLocal8Bit(text + start,
                                                    static_cast<qsizetype>(i - start));
            }
            start = i + 1;
        }
    }
    return arguments;
}

// The words of a command line as a POSIX shell splits them: blanks between words, single
// quotes around literal text, a backslash before a literal character.
QStringList ShellWords(const QString& line) {
    QStringList words;
    QString word;
    // Tells an empty quoted word from no word at all: '' sets it and yields an empty argument,
    // while a second blank in a row yields nothing.
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype end = line.indexOf(QLatin1Char('\''), i + 1);
            Check(end >= 0, "printed command line has an unterminated quote");
            // Quoted text is appended to the word so far, so pieces that touch form one word:
            // 'it'\''s' is read as it, then ', then s, and gives it's.
            word += line.mid(i + 1, end - i - 1);
            inWord = true;
            // Stops on the closing quote; the loop's own step then moves past it.
            i = end;
        } else if (c == QLatin1Char('\\')) {
            Check(i + 1 < line.size(), "printed command line ends in a backslash");
            word += line[++i];
            inWord = true;
        } else if (c == QLatin1Char(' ')) {
            if (inWord) {
                words << word;
            }
            word.clear();
            inWord = false;
        } else {
            // Outside quotes a shell would expand or act on these, which this splitter doesn't
            // imitate, so meeting one is a failure of the printed line.
            Check(c != QLatin1Char('"') && c != QLatin1Char('$') && c != QLatin1Char('`') &&
                      c != QLatin1Char('\n') && c != QLatin1Char(';') && c != QLatin1Char('|') &&
                      c != QLatin1Char('&') && c != QLatin1Char('*') && c != QLatin1Char('?'),
                  "printed command line has a character the shell reads unquoted");
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it.
    if (inWord) {
        words << word;
    }
    return words;
}

void CheckInRange(const RenderOptions& r) {
    Check(r.Width >= 1 && r.Height >= 1, "size out of range");
    Check(r.Settings.View.FractalType >= 0 && r.Settings.View.FractalType <= 6,
          "type out of range");
    Check(r.Settings.View.FunctionIndex >= 0 && r.Settings.View.FunctionIndex <= 12,
          "function out of range");
    Check(std::isfinite(r.Settings.View.LeftX) && std::isfinite(r.Settings.View.TopY),
          "edge not finite");
    // A negative extent passes; only zero and values that are not finite fail.
    Check(std::isfinite(r.Settings.View.YExtent) && r.Settings.View.YExtent != 0,
          "extent not finite or zero");
    Check(r.Settings.View.MaxIterations != 0, "iteration limit zero");
    Check(r.Settings.View.Accuracy >= 1 && r.Settings.View.Accuracy <= 5, "accuracy out of range");
    Check(r.Settings.View.CalcAllPoints == 0 || r.Settings.View.CalcAllPoints == 1,
          "calc-all-points not a flag");
    Check(static_cast<int>(r.Settings.Palette) >= 0 && static_cast<int>(r.Settings.Palette) <= 4,
          "palette out of range");
    Check(r.Settings.Rotate >= 0, "rotation negative");
    Check(r.Threads >= 0 && r.Threads <= 1024, "threads out of range");
    Check(r.Indices.isEmpty() || r.Indices != r.Output, "indices and output are one file");
}

// Bit for bit: -0 and 0 differ in the image's mirror.
bool Same(double a, double b) {
    // -0 == 0 holds, hence the sign test; a NaN is unequal even to itself, hence the last clause,
    // which takes two NaNs of one sign as the same.
    return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}

// Threads is left out of the comparison, so the printed line may differ in it and still pass.
bool SameRendering(const RenderOptions& a, const RenderOptions& b) {
    return a.Width == b.Width && a.Height == b.Height &&
           a.Settings.View.FractalType == b.Settings.View.FractalType &&
           a.Settings.View.FunctionIndex == b.Settings.View.FunctionIndex &&
           Same(a.Settings.View.LeftX, b.Settings.View.LeftX) &&
           Same(a.Settings.View.TopY, b.Settings.View.TopY) &&
           Same(a.Settings.View.YExtent, b.Settings.View.YExtent) &&
           a.Settings.View.MaxIterations == b.Settings.View.MaxIterations &&
           a.Settings.View.Accuracy == b.Settings.View.Accuracy &&
           a.Settings.View.CalcAllPoints == b.Settings.View.CalcAllPoints &&
           a.Settings.Palette == b.Settings.Palette && a.Settings.Rotate == b.Settings.Rotate &&
           a.Output == b.Output && a.Indices == b.Indices;
}

} // namespace

// The entry point libFuzzer calls again and again in one process, with bytes that need not end in
// a zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QStringList arguments = Arguments(data, size);
    const ParsedOptions parsed = ParseRenderOptions(arguments);
    switch (parsed.What) {
    case ParsedOptions::Help:
        Check(parsed.Text.contains(QStringLiteral("--size")), "help without the options");
        break;
    case ParsedOptions::Error:
        Check(parsed.Text.startsWith(QStringLiteral("vortilux-render: ")),
              "error without the program's name");
        // "vortilux-render: " is 17 characters long, so at least one more must follow it.
        Check(parsed.Text.size() > 17, "error says nothing");
        Check(std::none_of(parsed.Text.begin(), parsed.Text.end(),
                           [](QChar c) { return c.category() == QChar::Other_Control; }),
              "error with a control character (more than one line, or a terminal escape)");
        break;
    case ParsedOptions::Render: {
        CheckInRange(parsed.Options);
        const QString line = RepeatingCommandLine(parsed.Options);
        // The words go to the reader as they are, so the printed line's first word stands where
        // Arguments puts the program's name.
        const ParsedOptions again = ParseRenderOptions(ShellWords(line));
        Check(again.What == ParsedOptions::Render, "printed command line is refused");
        Check(SameRendering(again.Options, parsed.Options),
              "printed command line renders something else");
        break;
    }
    }
    return 0;
}
