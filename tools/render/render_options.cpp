#include "render_options.h"

#include "engine/complex_function.h"
#include "engine/iterate.h"
#include "render_picture.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr const auto& PaletteNames = PaletteChoiceNames;

// At most this many threads: more would only cost memory.
constexpr int MaxThreads = 1024;

QString Quoted(const QString& text) {
    return QStringLiteral("'") + text + QStringLiteral("'");
}

QString List(const char* const* names, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) {
        list << QString::fromLatin1(names[i]);
    }
    return list.join(QStringLiteral(", "));
}

// A name of the list, or its index.
bool ReadNameOrIndex(const QString& text, const char* const* names, int count, int16_t& result) {
    for (int i = 0; i < count; ++i) {
        if (text == QLatin1String(names[i])) {
            result = static_cast<int16_t>(i);
            return true;
        }
    }
    bool ok = false;
    const int index = QLocale::c().toInt(text, &ok);
    if (!ok || index < 0 || index >= count) {
        return false;
    }
    result = static_cast<int16_t>(index);
    return true;
}

bool ReadFinite(const QString& text, double& result) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) {
        return false;
    }
    result = value;
    return true;
}

bool ReadSize(const QString& text, int16_t& width, int16_t& height) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)[xX]([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    bool okWidth = false;
    bool okHeight = false;
    const int w = QLocale::c().toInt(match.captured(1), &okWidth);
    const int h = QLocale::c().toInt(match.captured(2), &okHeight);
    if (!okWidth || !okHeight || w < 1 || w > 32767 || h < 1 || h > 32767) {
        return false;
    }
    width = static_cast<int16_t>(w);
    height = static_cast<int16_t>(h);
    return true;
}

struct OptionSet {
    QCommandLineOption Size{QStringLiteral("size"),
                            QStringLiteral("Image size in pixels, each side 1 to 32767 "
                                           "(default: 640x480)."),
                            QStringLiteral("WxH")};
    QCommandLineOption Type{
        QStringLiteral("type"),
        QStringLiteral("Formula type: %1, or its index 0 to 6 (default: mandel).")
            .arg(List(FractalTypeNames, FractalTypeCount)),
        QStringLiteral("NAME|INDEX")};
    QCommandLineOption Function{
        QStringLiteral("function"),
        QStringLiteral("Complex function of mandelfn, madelfn+exp and manfn+zsqrd: %1, or its "
                       "index 0 to 12; sqr is the square root (default: sin).")
            .arg(List(FunctionNames, FunctionCount)),
        QStringLiteral("NAME|INDEX")};
    QCommandLineOption Left{QStringLiteral("left"),
                            QStringLiteral("Real coordinate of the left edge (default: -2.1)."),
                            QStringLiteral("X")};
    QCommandLineOption Top{QStringLiteral("top"),
                           QStringLiteral("Imaginary coordinate of the top edge (default: 1.25)."),
                           QStringLiteral("Y")};
    QCommandLineOption Extent{
        QStringLiteral("extent"),
        QStringLiteral("Height of the view in the plane, finite and non-zero; negative mirrors "
                       "the image. The scale is height / extent (default: 2.5)."),
        QStringLiteral("E")};
    QCommandLineOption Iterations{
        QStringLiteral("iterations"),
        QStringLiteral("Iteration limit, any non-zero 32-bit integer (default: 100)."),
        QStringLiteral("N")};
    QCommandLineOption Accuracy{
        QStringLiteral("accuracy"),
        QStringLiteral("Edge sampling 1 to 5, or all to sample every edge point (default: 1)."),
        QStringLiteral("1..5|all")};
    QCommandLineOption Palette{
        QStringLiteral("palette"),
        QStringLiteral("Palette: %1; start is the start gradient (default: start).")
            .arg(List(PaletteNames, 5)),
        QStringLiteral("NAME")};
    QCommandLineOption Rotate{
        QStringLiteral("rotate"),
        QStringLiteral("Palette-cycling steps before colouring, 0 or more (default: 0)."),
        QStringLiteral("N")};
    QCommandLineOption From{
        QStringLiteral("from"),
        QStringLiteral("Render the view saved in a picture file (its size, type, function, view, "
                       "iterations, accuracy, palette and rotation); options given as well "
                       "override it (default: none)."),
        QStringLiteral("FILE.png")};
    QCommandLineOption Output{
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the image as PNG, with the rendering's parameters as text "
                       "(default: none)."),
        QStringLiteral("FILE.png")};
    QCommandLineOption Indices{
        QStringLiteral("indices"),
        QStringLiteral("Write every pixel's palette index 0 to 128 as a binary PGM (P5, maxval "
                       "255) (default: none)."),
        QStringLiteral("FILE.pgm")};
    QCommandLineOption Stats{QStringLiteral("stats"),
                             QStringLiteral("Print points=P fills=F plots=L polls=Q: the calls "
                                            "of PointColor, FillBlock, PlotPoint and PollStop "
                                            "(default: off).")};
    QCommandLineOption Threads{
        QStringLiteral("threads"),
        QStringLiteral("Threads to render with, 1 to %1 (default: all cores).").arg(MaxThreads),
        QStringLiteral("N")};
    QCommandLineOption Progress{QStringLiteral("progress"),
                                QStringLiteral("Show a progress line on standard error (default: "
                                               "when standard error is a terminal).")};
    QCommandLineOption NoProgress{QStringLiteral("no-progress"),
                                  QStringLiteral("Show no progress line.")};
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
};

// Control characters of an echoed argument shown as escapes: a message stays one line and
// sends nothing to the terminal but text.
QString Printable(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

ParsedOptions Failure(const QString& message) {
    ParsedOptions parsed;
    parsed.What = ParsedOptions::Error;
    parsed.Text = QStringLiteral("vortilux-render: ") + Printable(message);
    return parsed;
}

ParsedOptions BadValue(const QString& option, const QString& value, const QString& expected) {
    return Failure(QStringLiteral("--%1: %2 is not %3").arg(option, Quoted(value), expected));
}

ParsedOptions Help(const QCommandLineParser& parser) {
    ParsedOptions parsed;
    parsed.What = ParsedOptions::Help;
    parsed.Text = parser.helpText() +
                  QStringLiteral("\nExample:\n  vortilux-render --size 1920x1080 --left -0.7463 "
                                 "--top 0.1102 --extent 0.005 --iterations 5000 --accuracy 3 "
                                 "--palette stripes -o seahorse.png\n");
    return parsed;
}

// The last of --progress and --no-progress counts.
ProgressChoice ProgressChosen(const QCommandLineParser& parser) {
    ProgressChoice progress = ProgressChoice::WhenTerminal;
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("progress")) {
            progress = ProgressChoice::Shown;
        } else if (name == QLatin1String("no-progress")) {
            progress = ProgressChoice::Hidden;
        }
    }
    return progress;
}

// How an option's value is read into the options: false when the value is not one it takes.
using ValueReader = bool (*)(const QString& value, RenderOptions& r);

struct ValueOption {
    const QCommandLineOption& Option;
    ValueReader Read;
    QString Expected; // what the message says the value is not
};

bool ReadIterations(const QString& value, RenderOptions& r) {
    bool ok = false;
    r.Params.MaxIterations = QLocale::c().toInt(value, &ok);
    return ok && r.Params.MaxIterations != 0;
}

bool ReadAccuracy(const QString& value, RenderOptions& r) {
    if (value == QLatin1String("all")) {
        r.Params.CalcAllPoints = 1;
        return true;
    }
    bool ok = false;
    const int accuracy = QLocale::c().toInt(value, &ok);
    if (!ok || accuracy < 1 || accuracy > 5) {
        return false;
    }
    r.Params.Accuracy = static_cast<int16_t>(accuracy);
    return true;
}

bool ReadPalette(const QString& value, RenderOptions& r) {
    const char* const* end = std::end(PaletteNames);
    const char* const* name = std::find_if(
        std::begin(PaletteNames), end, [&](const char* n) { return value == QLatin1String(n); });
    if (name == end) {
        return false;
    }
    r.Palette = static_cast<PaletteChoice>(name - std::begin(PaletteNames));
    return true;
}

bool ReadRotate(const QString& value, RenderOptions& r) {
    bool ok = false;
    r.Rotate = QLocale::c().toLongLong(value, &ok);
    return ok && r.Rotate >= 0;
}

bool ReadThreads(const QString& value, RenderOptions& r) {
    bool ok = false;
    r.Threads = QLocale::c().toInt(value, &ok);
    return ok && r.Threads >= 1 && r.Threads <= MaxThreads;
}

// Every option with a value, in the order they are read: the first bad one is reported. An option
// may have several rows; a later row checks what an earlier one read.
std::vector<ValueOption> ValueOptions(const OptionSet& o) {
    using R = RenderOptions;
    return {
        {o.Size, [](const QString& v, R& r) { return ReadSize(v, r.Width, r.Height); },
         QStringLiteral("a size WxH with sides 1 to 32767")},
        {o.Type,
         [](const QString& v, R& r) {
             return ReadNameOrIndex(v, FractalTypeNames, FractalTypeCount, r.Params.FractalType);
         },
         QStringLiteral("a formula type (%1, or 0 to 6)")
             .arg(List(FractalTypeNames, FractalTypeCount))},
        {o.Function,
         [](const QString& v, R& r) {
             return ReadNameOrIndex(v, FunctionNames, FunctionCount, r.Params.FunctionIndex);
         },
         QStringLiteral("a function (%1, or 0 to 12)").arg(List(FunctionNames, FunctionCount))},
        {o.Left, [](const QString& v, R& r) { return ReadFinite(v, r.Params.LeftX); },
         QStringLiteral("a finite number")},
        {o.Top, [](const QString& v, R& r) { return ReadFinite(v, r.Params.TopY); },
         QStringLiteral("a finite number")},
        {o.Extent, [](const QString& v, R& r) { return ReadFinite(v, r.Params.YExtent); },
         QStringLiteral("a finite number")},
        {o.Extent, [](const QString&, R& r) { return r.Params.YExtent != 0.0; },
         QStringLiteral("a non-zero extent")},
        {o.Iterations, ReadIterations, QStringLiteral("a non-zero 32-bit integer")},
        {o.Accuracy, ReadAccuracy, QStringLiteral("an accuracy 1 to 5 or all")},
        {o.Palette, ReadPalette, QStringLiteral("a palette (%1)").arg(List(PaletteNames, 5))},
        {o.Rotate, ReadRotate, QStringLiteral("a number of steps, 0 or more")},
        {o.Output,
         [](const QString& v, R& r) {
             r.Output = v;
             return !v.isEmpty();
         },
         QStringLiteral("a file name")},
        {o.Indices,
         [](const QString& v, R& r) {
             r.Indices = v;
             return !v.isEmpty();
         },
         QStringLiteral("a file name")},
        {o.Indices, [](const QString& v, R& r) { return v != r.Output; },
         QStringLiteral("a file other than the --output file")},
        {o.Threads, ReadThreads, QStringLiteral("a number of threads 1 to %1").arg(MaxThreads)},
    };
}

} // namespace

QString PaletteName(PaletteChoice palette) {
    return QString::fromLatin1(PaletteNames[static_cast<int>(palette)]);
}

QString ExactNumber(double value) {
    return QString::fromStdString(ExactDecimal(value));
}

ParsedOptions ParseRenderOptions(const QStringList& arguments) {
    OptionSet o;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Renders a Vortilux fractal view by boundary subdivision on all cores. "
                       "With neither -o nor --indices it renders and writes nothing."));
    parser.addOptions({o.Size, o.Type, o.Function, o.Left, o.Top, o.Extent, o.Iterations,
                       o.Accuracy, o.Palette, o.Rotate, o.From, o.Output, o.Indices, o.Stats,
                       o.Threads, o.Progress, o.NoProgress, o.Help});
    if (!parser.parse(arguments)) {
        return Failure(parser.errorText());
    }
    if (parser.isSet(o.Help)) {
        return Help(parser);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Failure(QStringLiteral("unexpected argument %1")
                           .arg(Quoted(parser.positionalArguments().first())));
    }

    ParsedOptions parsed;
    RenderOptions& r = parsed.Options;
    if (parser.isSet(o.From)) {
        const PictureReading from = ReadPictureFile(parser.value(o.From).toStdString());
        if (!from.Read) {
            return Failure(
                QStringLiteral("--from: cannot use %1: %2")
                    .arg(Quoted(parser.value(o.From)), QString::fromStdString(from.Error)));
        }
        TakePictureSettings(r, *from.Read);
    }
    for (const ValueOption& v : ValueOptions(o)) {
        if (parser.isSet(v.Option) && !v.Read(parser.value(v.Option), r)) {
            // The long name is the last.
            return BadValue(v.Option.names().last(), parser.value(v.Option), v.Expected);
        }
    }
    r.Stats = parser.isSet(o.Stats);
    r.Progress = ProgressChosen(parser);
    return parsed;
}

namespace {

QString ShellWord(const QString& word) {
    return QString::fromStdString(ShellQuoted(word.toStdString()));
}

} // namespace

QString RepeatingCommandLine(const RenderOptions& r) {
    QStringList words{
        QString::fromStdString(RenderCommandWords(PictureSettingsOf(r), r.Width, r.Height))};
    if (!r.Output.isEmpty()) {
        words << QStringLiteral("-o") << ShellWord(r.Output);
    }
    if (!r.Indices.isEmpty()) {
        words << QStringLiteral("--indices") << ShellWord(r.Indices);
    }
    return words.join(QLatin1Char(' '));
}
