/*
 * Reads a command line into the settings of one rendering, and writes such settings back as a
 * command line. Parsing goes in layers: Qt splits the arguments, help and stray arguments are
 * settled, a --from picture supplies a base, and the view's settings and then the run's own
 * options are laid over it. These layers, not the order of the arguments, decide whether the file
 * or an option wins. The first failure returns a fresh result holding just a message, so half-read
 * options do not reach the caller.
 */
#include "render_options.h"

#include "engine/complex_function.h"
#include "engine/iterate.h"
#include "engine/render_command_words.h"
#include "engine/setting_rules.h"
#include "platform/picture_file.h"

#include <QCommandLineParser>
#include <QLocale>
#include <vector>

namespace {

// At most this many threads: more would only cost memory.
constexpr int MaxThreads = 1024;

QString Quoted(const QString& text) {
    return QStringLiteral("'") + text + QStringLiteral("'");
}

QString List(const char* const* names, int count) {
    return QString::fromStdString(NameList(names, count));
}

// The defaults named in these texts are only words; the values come from how RenderOptions is
// initialised. The view's settings are looked up by the names in SettingTexts, not through these
// members, so a name must be the same in both places or the option is accepted and then ignored.
struct OptionSet {
    QCommandLineOption Size{QStringLiteral("size"),
                            QStringLiteral("Image size in pixels, each side 1 to %1 and at most "
                                           "%2 pixels in all (default: 640x480).")
                                .arg(MaxPictureSide)
                                .arg(MaxPicturePixels),
                            QStringLiteral("WxH")};
    QCommandLineOption Type{
        QStringLiteral("type"),
        QStringLiteral("Formula type: %1, or its index 0 to %2 (default: mandel).")
            .arg(List(FractalTypeNames, FractalTypeCount))
            .arg(FractalTypeCount - 1),
        QStringLiteral("NAME|INDEX")};
    QCommandLineOption Function{
        QStringLiteral("function"),
        QStringLiteral("Complex function of mandelfn, madelfn+exp and manfn+zsqrd: %1, or its "
                       "index 0 to %2; sqr is the square root (default: sin).")
            .arg(List(FunctionNames, FunctionCount))
            .arg(FunctionCount - 1),
        QStringLiteral("NAME|INDEX")};
    QCommandLineOption Left{QStringLiteral("left"),
                            QStringLiteral("Real coordinate of the left edge (default: -2.1)."),
                            QStringLiteral("X")};
    QCommandLineOption Top{QStringLiteral("top"),
                           QStringLiteral("Imaginary coordinate of the top edge (default: 1.25)."),
                           QStringLiteral("Y")};
    QCommandLineOption Extent{
        QStringLiteral("extent"),
        QStringLiteral("Height of the view in the plane, finite and non-zero with a finite "
                       "reciprocal; negative mirrors the image. The scale is height / extent "
                       "(default: 2.5)."),
        QStringLiteral("E")};
    QCommandLineOption Iterations{
        QStringLiteral("iterations"),
        QStringLiteral("Iteration limit, any non-zero 32-bit integer (default: 100)."),
        QStringLiteral("N")};
    QCommandLineOption Accuracy{
        QStringLiteral("accuracy"),
        QStringLiteral("Edge sampling %1 to %2, or all to sample every edge point (default: 1).")
            .arg(MinAccuracy)
            .arg(MaxAccuracy),
        QStringLiteral("1..5|all")};
    QCommandLineOption Palette{
        QStringLiteral("palette"),
        QStringLiteral("Palette: %1; start is the start gradient (default: start).")
            .arg(List(PaletteChoiceNames, PaletteChoiceCount)),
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
    // The short name stands first because the message for a bad value uses the last one.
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
            // At least two hexadecimal digits, padded with zero: a newline (10) becomes \x0a, an
            // escape (27) \x1b.
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

// Options stay at their defaults here, so a caller looks at What first. The whole message goes
// through Printable, which covers file names and Qt's own error text too.
ParsedOptions Failure(const QString& message) {
    ParsedOptions parsed;
    parsed.What = ParsedOptions::Error;
    parsed.Text = QStringLiteral("vortilux-render: ") + Printable(message);
    return parsed;
}

// Option threads with value 0 gives: --threads: '0' is not a number of threads 1 to 1024. One arg
// call fills the three places in a single pass, so a %3 typed by the user stays as typed.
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
    // Qt lists the names in the order given, repeats included, so each match overwrites the one
    // before: --progress --no-progress ends as Hidden.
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

// The option is held by reference, so the rows must not outlive their OptionSet. The reader is a
// plain function pointer: its lambdas capture nothing and see earlier values only through r.
struct ValueOption {
    const QCommandLineOption& Option;
    ValueReader Read;
    QString Expected; // what the message says the value is not
};

bool ReadThreads(const QString& value, RenderOptions& r) {
    bool ok = false;
    // The C locale keeps the reading independent of the machine's regional settings. The number is
    // stored before it is checked, as a refusal discards r. An explicit 0 is refused; leaving the
    // option out keeps the default 0, which means all cores.
    r.Threads = QLocale::c().toInt(value, &ok);
    return ok && r.Threads >= 1 && r.Threads <= MaxThreads;
}

// A setting's option read by the rules every reader of a view's settings follows.
bool ReadSetting(const SettingText& setting, const QString& value, RenderOptions& r) {
    // Read takes the size apart from the settings, so the present size goes in and comes back: an
    // option that leaves it alone keeps what --from or the defaults gave.
    PictureSize size{r.Width, r.Height};
    if (!setting.Read(value.toStdString(), r.Settings, size)) {
        return false;
    }
    // The options hold 16-bit sides, so the casts rely on Read accepting none above 32767.
    r.Width = static_cast<int16_t>(size.Width);
    r.Height = static_cast<int16_t>(size.Height);
    return true;
}

// The options of the run itself, in the order they are read: the first bad one is reported. An
// option may have several rows; a later row checks what an earlier one read.
std::vector<ValueOption> RunOptions(const OptionSet& o) {
    using R = RenderOptions;
    // The output row must precede the third, which compares with r.Output: -o a.png --indices
    // a.png passes two rows and fails there. Without -o, r.Output is empty and differs from the
    // non-empty name the second row let through. The names must differ because WriteOutputs tells
    // the PNG from the indices by comparing each path with the output's.
    return {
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

ParsedOptions ParseRenderOptions(const QStringList& arguments) {
    OptionSet o;
    QCommandLineParser parser;
    // With this mode -size means --size; Qt's default would read it as the short options s, i, z
    // and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Renders a Vortilux fractal view by boundary subdivision on all cores. "
                       "With neither -o nor --indices it renders and writes nothing."));
    parser.addOptions({o.Size, o.Type, o.Function, o.Left, o.Top, o.Extent, o.Iterations,
                       o.Accuracy, o.Palette, o.Rotate, o.From, o.Output, o.Indices, o.Stats,
                       o.Threads, o.Progress, o.NoProgress, o.Help});
    // Unlike process, parse does not print or exit by itself. An unknown option or a missing value
    // ends here, even beside --help.
    if (!parser.parse(arguments)) {
        return Failure(parser.errorText());
    }
    // Settled before any value is looked at, so a bad value or a stray argument does not hide the
    // help.
    if (parser.isSet(o.Help)) {
        return Help(parser);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Failure(QStringLiteral("unexpected argument %1")
                           .arg(Quoted(parser.positionalArguments().first())));
    }

    ParsedOptions parsed;
    RenderOptions& r = parsed.Options;
    // The file is read before the options wherever --from stands: --size 800x600 --from a.png
    // still gives 800x600.
    if (parser.isSet(o.From)) {
        const PictureReading from = ReadPictureFile(parser.value(o.From).toStdString());
        if (!from.Read) {
            return Failure(
                QStringLiteral("--from: cannot use %1: %2")
                    .arg(Quoted(parser.value(o.From)), QString::fromStdString(from.Error)));
        }
        r.Settings = from.Read->Settings;
        r.Width = from.Read->Indices.Width;
        r.Height = from.Read->Indices.Height;
    }
    // The table's order decides which of several bad values is reported. A setting not given is
    // skipped and keeps its value from the file or the defaults; one given twice counts by its
    // last value, which is what the parser returns.
    for (const SettingText& setting : SettingTexts()) {
        const QString name = QString::fromLatin1(setting.Option);
        if (parser.isSet(name) && !ReadSetting(setting, parser.value(name), r)) {
            return BadValue(name, parser.value(name), QString::fromStdString(setting.Expected));
        }
    }
    for (const ValueOption& v : RunOptions(o)) {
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

// A --from file is not mentioned: what it gave is already in the settings and size, so the line
// works without it. Threads, statistics and progress are left out because they do not change the
// image. PictureOf stores this line in the picture.
QString RepeatingCommandLine(const RenderOptions& r) {
    QStringList words{QString::fromStdString(RenderCommandWords(r.Settings, {r.Width, r.Height}))};
    if (!r.Output.isEmpty()) {
        words << QStringLiteral("-o") << ShellWord(r.Output);
    }
    if (!r.Indices.isEmpty()) {
        words << QStringLiteral("--indices") << ShellWord(r.Indices);
    }
    return words.join(QLatin1Char(' '));
}
