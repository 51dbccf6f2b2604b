/*
 * Runs the render tool through the shell and checks what it leaves: exit status, both output
 * streams, and the files in a scratch folder. The expected indices and statistics are computed in
 * this process by the engine's plain recursion for the same view, so no stored pictures are
 * needed. The PGM file is compared with them byte by byte, the PNG by its colours and text
 * entries. A second fixture first saves a picture with the tool and then hands it back through
 * --from, alone or with options over it.
 */
#include "engine/complex_function.h"
#include "engine/draw_block.h"
#include "engine/fractal_palette.h"
#include "engine/fractal_params.h"
#include "engine/index_image.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct CommandRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Binary, so that pixel bytes come through unchanged. A file that cannot be opened reads as an
// empty string and not as an error, so two missing files compare equal: check the exit status or
// the size first.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command line with the tool's path for "vortilux-render" at its start.
class RenderCommand : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Scratch.isValid()); }

    // Only builds the path and creates nothing. Callers put it between single quotes for the
    // shell, so it must contain none.
    std::string In(const char* name) const { return Scratch.filePath(name).toStdString(); }

    // The redirections are added at the end of the line, so with several commands in it they would
    // catch only the last one's output.
    CommandRun Shell(const std::string& command) const {
        const std::string out = In(".out");
        const std::string err = In(".err");
        const std::string line = command + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(line.c_str());
        CommandRun run;
        // An exit status lies between 0 and 255, so -1 cannot be mistaken for success or for the 2
        // of a bad value.
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = ReadAll(out);
        run.Err = ReadAll(err);
        // Removed before returning, since Files lists hidden files too and tests expect to find
        // only what the tool wrote.
        std::remove(out.c_str());
        std::remove(err.c_str());
        return run;
    }

    CommandRun Render(const std::string& arguments) const {
        // The path macro must be a string literal, as it is joined to its neighbours at compile
        // time; the quotes keep a path with spaces in one piece.
        return Shell("'" VORTILUX_RENDER_PATH "' " + arguments);
    }

    // What the scratch folder holds, the command's own captures aside.
    QStringList Files() const {
        // Hidden files are included so that a temporary file left under a dotted name is noticed.
        // Folders are not listed.
        return QDir(Scratch.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir Scratch;
};

// The image and statistics of the plain sequential recursion, to hold the tool's files against.
struct Expected {
    // The block's corners are inclusive, so 150x100 is drawn from 0,0 to 149,99. The sink writes
    // into Image and counts as it goes, so its statistics are complete only after DrawBlockPlain
    // and are copied then.
    Expected(int16_t width, int16_t height, const FractalParams& view) : Image(width, height) {
        RenderContext context = RenderContextFor(view, height);
        IndexImageSink sink(Image);
        DrawBlockPlain(context, sink, 0, 0, static_cast<int16_t>(width - 1),
                       static_cast<int16_t>(height - 1));
        Stats = sink.Stats;
    }
    // Compared with the tool's whole standard output, so spacing, order and the final newline must
    // agree with what --stats prints.
    std::string StatsLine() const {
        return "points=" + std::to_string(Stats.Points) + " fills=" + std::to_string(Stats.Fills) +
               " plots=" + std::to_string(Stats.Plots) + " polls=" + std::to_string(Stats.Polls) +
               "\n";
    }
    IndexImage Image;
    RenderStats Stats;
};

// The view of View below.
const FractalParams BoundaryView{{-0.7463, 0.1102, 0.005}, {700}, {3}};
// The same numbers as BoundaryView, written as options; change both together. Without progress,
// standard error can be expected empty.
const char* const View = "--size 150x100 --left -0.7463 --top 0.1102 --extent 0.005 "
                         "--iterations 700 --accuracy 3 --no-progress";

TEST_F(RenderCommand, WritesTheIndicesAndStatisticsOfTheSequentialRendering) {
    const Expected expected(150, 100, BoundaryView);
    const CommandRun run = Render(std::string(View) + " --stats --indices '" + In("map.pgm") + "'");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, expected.StatsLine());
    EXPECT_EQ(run.Err, "");
    const std::string pgm = ReadAll(In("map.pgm"));
    const std::string header = "P5\n150 100\n255\n";
    // The header takes 15 bytes and each pixel one, 15015 in all. The size must be settled first,
    // because the comparison below reads 15000 bytes from the file's text without looking for its
    // end.
    ASSERT_EQ(pgm.size(), header.size() + 150 * 100);
    EXPECT_EQ(pgm.substr(0, header.size()), header);
    EXPECT_TRUE(std::equal(expected.Image.Pixels.begin(), expected.Image.Pixels.end(),
                           reinterpret_cast<const uint8_t*>(pgm.data() + header.size())));
    // Nothing else may remain, such as a temporary file.
    EXPECT_EQ(Files(), QStringList{"map.pgm"});
}

// The formula type, its function and sampling every edge point, each as the tool reads it from
// its command line, against the plain recursion given those settings directly. Each case's view
// is one where its setting changes the image.
TEST_F(RenderCommand, TheTypeFunctionAndAccuracyAllReachTheRendering) {
    const FractalParams whole{{-2.1, 1.25, 2.5}, {150}, {2}};
    const FractalParams boundary{{-0.7463, 0.1102, 0.005}, {700}, {2}};
    struct Case {
        const char* Arguments;
        const FractalParams& At;
        int16_t FractalType;
        int16_t FunctionIndex;
        int16_t CalcAllPoints;
    };
    // The last three columns are the engine's numbers for what the arguments say. Names and
    // numbers both occur: mandellambda is type 3 and recip function 11, while 6, 4 and 10 are
    // given as they are. So do both spellings, with a space and with an equals sign.
    const Case cases[] = {
        {"--type mandellambda --accuracy 2", whole, 3, 0, 0},
        {"--type 6 --accuracy 2", whole, 6, 0, 0},
        {"--type mandelfn --function recip --accuracy 2", whole, 2, 11, 0},
        {"--type=4 --function=10 --accuracy 2", whole, 4, 10, 0},
        {"--type manfn+zsqrd --function cosh --accuracy 2", whole, 5, 3, 0},
        {"--accuracy all", boundary, 0, 0, 1},
    };
    const std::string header = "P5\n90 70\n255\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const FractalParams& v = c.At;
        FractalParams withTheSetting = v;
        withTheSetting.FractalType = c.FractalType;
        withTheSetting.FunctionIndex = c.FunctionIndex;
        withTheSetting.CalcAllPoints = c.CalcAllPoints;
        const Expected expected(90, 70, withTheSetting);
        // The same view without the setting. If both images were alike, a tool that ignored the
        // option would pass, so such a case fails at once.
        const Expected withoutTheSetting(90, 70, v);
        ASSERT_FALSE(expected.Image.Pixels == withoutTheSetting.Image.Pixels)
            << "the view does not show the setting";
        char view[256];
        // Seventeen significant digits bring a double back exactly, so the tool computes from the
        // same values as the recursion above. The space at the end separates these options from
        // the case's own.
        std::snprintf(view, sizeof view,
                      "--size 90x70 --left=%.17g --top=%.17g --extent=%.17g --iterations=%d ",
                      v.LeftX, v.TopY, v.YExtent, v.MaxIterations);
        const CommandRun run = Render(std::string(view) + c.Arguments +
                                      " --no-progress --indices '" + In("map.pgm") + "'");
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::string pgm = ReadAll(In("map.pgm"));
        ASSERT_EQ(pgm.size(), header.size() + 90 * 70);
        EXPECT_EQ(pgm.substr(0, header.size()), header);
        EXPECT_TRUE(std::equal(expected.Image.Pixels.begin(), expected.Image.Pixels.end(),
                               reinterpret_cast<const uint8_t*>(pgm.data() + header.size())));
    }
}

TEST_F(RenderCommand, ColoursThePngByTheChosenPaletteAndLabelsItsParameters) {
    const Expected expected(150, 100, BoundaryView);
    const CommandRun run =
        Render(std::string(View) + " --palette stripes --rotate 131 -o '" + In("view.png") + "'");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const QImage image(Scratch.filePath("view.png"));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), 150);
    ASSERT_EQ(image.height(), 100);

    std::array<PALETTEENTRY, FractalPaletteSize> palette{};
    // Filled first and rotated afterwards, since both work in place on the array and filling would
    // undo the rotation. The result is the colour for each index of the expected image.
    FillScheme(FractalPalette(palette), PaletteScheme::Stripes);
    RotatePalette(FractalPalette(palette)); // 131 steps are 2 steps
    RotatePalette(FractalPalette(palette));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 150; ++x) {
            const PALETTEENTRY& e = palette[expected.Image.At(x, y)];
            // An ASSERT stops at the first wrong pixel instead of reporting up to 15000.
            ASSERT_EQ(image.pixel(x, y), qRgb(e.peRed, e.peGreen, e.peBlue)) << x << "," << y;
        }
    }
    // The texts give the values as chosen: Rotate stays 131 although 2 steps colour the same. Type
    // and Function were not on the command line, so they show the defaults.
    const std::pair<const char*, const char*> texts[] = {
        {"Type", "mandel"},  {"Function", "sin"},   {"Left", "-0.7463"}, {"Top", "0.1102"},
        {"Extent", "0.005"}, {"Iterations", "700"}, {"Accuracy", "3"},   {"Palette", "stripes"},
        {"Rotate", "131"},   {"Size", "150x100"},
    };
    for (const auto& [key, value] : texts) {
        EXPECT_EQ(image.text(key).toStdString(), value) << key;
    }
}

TEST_F(RenderCommand, PngCommandTextMakesTheSameImageAgain) {
    const CommandRun first =
        Render("--size 90x70 --type mandellambda --left -1 --top 2 --extent 4 "
               "--iterations 150 --accuracy all --palette red --no-progress -o '" +
               In("first.png") + "'");
    ASSERT_EQ(first.Status, 0) << first.Err;
    const QImage image(Scratch.filePath("first.png"));
    // The text has the form of a command line. The name is cut from the front and everything from
    // " -o " on from the back, so "vortilux-render A -o B" leaves "A", and the new run can name
    // its own output.
    std::string command = image.text("Command").toStdString();
    const std::string name = "vortilux-render ";
    // Searching backwards from position 0 can match only at the very start, so this checks for a
    // prefix.
    ASSERT_EQ(command.rfind(name, 0), 0u) << command;
    const size_t output = command.find(" -o ");
    ASSERT_NE(output, std::string::npos) << command;
    command = command.substr(name.size(), output - name.size());
    const CommandRun again = Render(command + " --no-progress -o '" + In("again.png") + "'");
    ASSERT_EQ(again.Status, 0) << again.Err;
    const QImage other(Scratch.filePath("again.png"));
    ASSERT_EQ(other.size(), image.size());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(other.pixel(x, y), image.pixel(x, y)) << x << "," << y;
        }
    }
}

TEST_F(RenderCommand, WithoutOutputsRendersAndWritesNothing) {
    const Expected expected(150, 100, BoundaryView);
    // The statistics are the proof that the view was rendered, since no file shows it.
    const CommandRun run = Render(std::string(View) + " --stats");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, expected.StatsLine());
    EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();
}

TEST_F(RenderCommand, ProgressGoesToStandardError) {
    // View already says --no-progress; the later --progress has to win over it.
    const CommandRun run = Render(std::string(View) + " --progress");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("100%"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
}

// Every bad value: exit status 2, one line on standard error naming the option, no file.
TEST_F(RenderCommand, BadValuesExitWithTwoAndLeaveNoFile) {
    // The second text must appear in the message. "frobnicate" stands without dashes, so the
    // message may write the unknown option either way. Among the sizes, 40000 does not fit the
    // engine's int16_t, which ends at 32767, and 640 lacks a height.
    const std::pair<const char*, const char*> cases[] = {
        {"--type nosuch", "--type"},
        {"--function 13", "--function"},
        {"--size 0x10", "--size"},
        {"--size 40000x10", "--size"},
        {"--size 640", "--size"},
        {"--iterations 0", "--iterations"},
        {"--iterations ten", "--iterations"},
        {"--extent 0", "--extent"},
        {"--extent inf", "--extent"},
        {"--left 1,5", "--left"},
        {"--accuracy 6", "--accuracy"},
        {"--palette mauve", "--palette"},
        {"--threads 0", "--threads"},
        {"--frobnicate", "frobnicate"},
    };
    for (const auto& [arguments, option] : cases) {
        // Both outputs are valid and asked for, so a file created before the options were checked
        // would show up.
        const CommandRun run = Render(std::string(arguments) + " -o '" + In("x.png") +
                                      "' --indices '" + In("x.pgm") + "'");
        EXPECT_EQ(run.Status, 2) << arguments;
        EXPECT_NE(run.Err.find(option), std::string::npos) << arguments << ": " << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_TRUE(Files().isEmpty()) << arguments;
    }
}

TEST_F(RenderCommand, AnUnwritableOutputFailsAndLeavesNothing) {
    // The folder is never made, so a file in it cannot be opened for writing.
    const std::string missing = In("no-such-folder") + "/x.png";
    // In the last two cases one output could be written and the other could not, once each way
    // round; the good one must not be left behind alone.
    for (const std::string& outputs :
         {"-o '" + missing + "'", "--indices '" + In("x.pgm") + "' -o '" + missing + "'",
          "-o '" + In("x.png") + "' --indices '" + In("no-such-folder") + "/x.pgm'"}) {
        const CommandRun run = Render("--size 40x30 --no-progress " + outputs);
        EXPECT_NE(run.Status, 0) << outputs;
        // Status 2 is kept for bad values on the command line; a failed write has to be told apart
        // from it.
        EXPECT_NE(run.Status, 2) << outputs;
        EXPECT_NE(run.Err.find("no-such-folder"), std::string::npos) << run.Err;
        EXPECT_TRUE(Files().isEmpty()) << outputs << ": " << Files().join(' ').toStdString();
    }
}

TEST_F(RenderCommand, ReplacesAnExistingFileWhole) {
    {
        // Far longer than the new file, which has 13 bytes of header and 1200 of pixels: writing
        // over it without cutting it off would leave the size at 100000. The block closes the
        // stream, so the old content is on disk before the tool starts.
        std::ofstream old(In("map.pgm"));
        old << std::string(100000, 'x');
    }
    const CommandRun run = Render("--size 40x30 --no-progress --indices '" + In("map.pgm") + "'");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(In("map.pgm")).size(), std::string("P5\n40 30\n255\n").size() + 40 * 30);
    EXPECT_EQ(Files(), QStringList{"map.pgm"});
}

// The files do not depend on the number of threads.
TEST_F(RenderCommand, ThreadsOneTwoAndSevenWriteTheSameFiles) {
    std::string png;
    std::string pgm;
    std::string stats;
    // One thread must come first: its files and statistics are what the other runs are compared
    // with. The output names stay the same in every run, because the command text in the PNG has
    // an -o part too.
    for (int threads : {1, 2, 7}) {
        const std::string n = std::to_string(threads);
        const CommandRun run =
            Render("--size 301x203 --left -0.7463 --top 0.1102 --extent 0.005 "
                   "--iterations 900 --accuracy 2 --stats --no-progress --threads " +
                   n + " -o '" + In("t.png") + "' --indices '" + In("t.pgm") + "'");
        ASSERT_EQ(run.Status, 0) << run.Err;
        if (threads == 1) {
            png = ReadAll(In("t.png"));
            pgm = ReadAll(In("t.pgm"));
            stats = run.Out;
            continue;
        }
        EXPECT_EQ(run.Out, stats) << n << " threads";
        // Compared inside EXPECT_TRUE, so a difference does not print the binary contents.
        EXPECT_TRUE(ReadAll(In("t.pgm")) == pgm) << n << " threads";
        // The command text in the PNG is the same too: nothing of the thread count goes in.
        EXPECT_TRUE(ReadAll(In("t.png")) == png) << n << " threads";
    }
}

} // namespace

namespace {

// A rendering's picture, rendered again from the file alone and with options over it: the
// file's view comes back, and each option given wins.
class RenderFrom : public RenderCommand {
protected:
    // Saves the picture that the tests read back, with its indices beside it. The extent needs all
    // of its sixteen digits: a file that kept fewer would bring back 5 and not the same view.
    void SetUp() override {
        RenderCommand::SetUp();
        const CommandRun saved =
            Render("--size 90x60 --type mandelfn --function cotan --left -3.25 --top 2.5 "
                   "--extent 5.000000000000001 --iterations 120 --accuracy 2 --palette redblue "
                   "--rotate 140 --no-progress -o '" +
                   In("saved.png") + "' --indices '" + In("saved.pgm") + "'");
        ASSERT_EQ(saved.Status, 0) << saved.Err;
    }
    // Ends with a space, so a test can add its options directly.
    std::string From() const { return "--no-progress --from '" + In("saved.png") + "' "; }
};

TEST_F(RenderFrom, TheFileAloneRendersTheSavedViewAgain) {
    const CommandRun again =
        Render(From() + "-o '" + In("again.png") + "' --indices '" + In("again.pgm") + "'");
    ASSERT_EQ(again.Status, 0) << again.Err;
    // Equal indices show that the view came back, and the equal colour table below shows the same
    // for palette and rotation.
    EXPECT_EQ(ReadAll(In("again.pgm")), ReadAll(In("saved.pgm")));
    const QImage saved(Scratch.filePath("saved.png"));
    const QImage image(Scratch.filePath("again.png"));
    EXPECT_EQ(image.colorTable(), saved.colorTable());
    // Command is not among the keys, as the two pictures were written under different output
    // names.
    for (const char* key : {"Size", "Type", "Function", "Left", "Top", "Extent", "Iterations",
                            "Accuracy", "Palette", "Rotate"}) {
        EXPECT_EQ(image.text(key), saved.text(key)) << key;
    }
}

TEST_F(RenderFrom, EveryOptionGivenOverridesTheFile) {
    struct Case {
        const char* Override;
        const char* Same; // the same rendering without --from
    };
    // Same spells out the saved view with the override put in, so it also shows what must survive:
    // in the second case the function stays cotan though the type changes. Palette and rotation
    // are left out because only indices are compared.
    const Case cases[] = {
        {"--size 300x200", "--size 300x200 --type mandelfn --function cotan --left -3.25 --top 2.5 "
                           "--extent 5.000000000000001 --iterations 120 --accuracy 2"},
        {"--type mandel --iterations 50 --accuracy all",
         "--size 90x60 --function cotan --left -3.25 --top 2.5 --extent 5.000000000000001 "
         "--iterations 50 --accuracy all"},
        {"--left -1 --extent 1", "--size 90x60 --type mandelfn --function cotan --left -1 "
                                 "--top 2.5 --extent 1 --iterations 120 --accuracy 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Override);
        const CommandRun over = Render(From() + c.Override + " --indices '" + In("over.pgm") + "'");
        ASSERT_EQ(over.Status, 0) << over.Err;
        const CommandRun same =
            Render(std::string(c.Same) + " --no-progress --indices '" + In("same.pgm") + "'");
        ASSERT_EQ(same.Status, 0) << same.Err;
        EXPECT_EQ(ReadAll(In("over.pgm")), ReadAll(In("same.pgm")));
    }
    // A new palette must not reset the rotation, which still comes from the file.
    const CommandRun recoloured = Render(From() + "--palette stripes -o '" + In("re.png") + "'");
    ASSERT_EQ(recoloured.Status, 0) << recoloured.Err;
    const QImage image(Scratch.filePath("re.png"));
    EXPECT_EQ(image.text("Palette").toStdString(), "stripes");
    EXPECT_EQ(image.text("Rotate").toStdString(), "140");
}

// An accuracy given with --from wins over the file's either way: a level samples the edges at
// that level though the file sampled every point, and all points samples every point though the
// file kept a level. The view looks different at the two.
TEST_F(RenderFrom, AnAccuracyGivenOverAFileSamplesAsGivenWhateverTheFileSaid) {
    const std::string view = "--size 150x100 --left -0.7463 --top 0.1102 --extent 0.005 "
                             "--iterations 700 --no-progress ";
    struct Case {
        const char* Saved;
        const char* Given;
        const char* Written; // the picture's Accuracy text
    };
    // Sampling every point is a setting of its own in FractalParams, beside the level. The first
    // case therefore has to switch off what the file switched on, and the second the reverse.
    const Case cases[] = {{"all", "1", "1"}, {"1", "all", "all"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Saved) + " then " + c.Given);
        const std::string saved = In("accuracy-saved.png");
        // The picture gets its own name, while saved.pgm from SetUp is overwritten: here it holds
        // the indices at the file's accuracy.
        ASSERT_EQ(Render(view + "--accuracy " + c.Saved + " -o '" + saved + "' --indices '" +
                         In("saved.pgm") + "'")
                      .Status,
                  0);
        const CommandRun over =
            Render("--no-progress --from '" + saved + "' --accuracy " + c.Given + " -o '" +
                   In("over.png") + "' --indices '" + In("over.pgm") + "'");
        ASSERT_EQ(over.Status, 0) << over.Err;
        const CommandRun same =
            Render(view + "--accuracy " + c.Given + " --indices '" + In("same.pgm") + "'");
        ASSERT_EQ(same.Status, 0) << same.Err;
        // Guards the check below: if both accuracies gave the same indices, it could not tell
        // which one was used.
        ASSERT_TRUE(ReadAll(In("saved.pgm")) != ReadAll(In("same.pgm")))
            << "the view looks alike at both";
        EXPECT_TRUE(ReadAll(In("over.pgm")) == ReadAll(In("same.pgm")))
            << "not the indices of the accuracy given";
        const QImage image(Scratch.filePath("over.png"));
        EXPECT_EQ(image.text("Accuracy").toStdString(), c.Written);
        const std::string command = image.text("Command").toStdString();
        // The spaces on both sides make the value match as a whole, so 1 is not found at the start
        // of a longer one.
        EXPECT_NE(command.find(std::string(" --accuracy=") + c.Written + " "), std::string::npos)
            << command;
    }
}

TEST_F(RenderFrom, AFileThatIsNoPictureExitsWithTwoNamingIt) {
    {
        // Named like a picture but holding plain text, so the tool has to judge by the content.
        // The file is closed, and so written out, at the end of the block.
        QFile text(Scratch.filePath("notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    const CommandRun run = Render("--from '" + In("notes.png") + "' -o '" + In("x.png") + "'");
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("--from: cannot use '" + In("notes.png") + "': it is not a PNG file"),
              std::string::npos)
        << run.Err;
    // Asks for this one file, because the folder already holds the pictures saved by SetUp.
    EXPECT_FALSE(QFile::exists(Scratch.filePath("x.png")));
}

} // namespace
