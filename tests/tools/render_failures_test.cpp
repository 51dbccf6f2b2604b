// vortilux-render when the system fails it: an output that cannot be written at any step, or
// on a full disk, leaves every old file as it was and says why; a thread that cannot be had
// leaves its work to the others and changes no byte of the files; a deep view whose reference
// orbit the memory cannot hold is refused.

#include "engine/deep/memory_budget.h"
#include "engine/worker_threads.h"
#include "platform/atomic_file.h"
#include "render_command.h"
#include "render_options.h"
#include "tests/platform/scratch_folder.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

struct ToolRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The tool in this process, so that the seams reach it.
ToolRun RenderHere(const QStringList& arguments) {
    const ParsedOptions parsed =
        ParseRenderOptions(QStringList{QStringLiteral("vortilux-render")} + arguments);
    EXPECT_EQ(parsed.What, ParsedOptions::Render) << parsed.Text.toStdString();
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    ToolRun run;
    run.Status = RunRender(parsed.Options, outStream, errStream, false);
    run.Out = out.toStdString();
    run.Err = err.toStdString();
    return run;
}

// The tool as a process, through the shell.
ToolRun RenderProcess(const ScratchFolder& folder, const std::string& prefix,
                      const std::string& arguments) {
    const std::string line = prefix + " '" VORTILUX_RENDER_PATH "' " + arguments + " >'" +
                             folder.Path() + ".out' 2>'" + folder.Path() + ".err'";
    const int status = std::system(line.c_str());
    ToolRun run;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(folder.Path() + ".out");
    std::ifstream err(folder.Path() + ".err");
    run.Out.assign(std::istreambuf_iterator<char>(out), {});
    run.Err.assign(std::istreambuf_iterator<char>(err), {});
    std::remove((folder.Path() + ".out").c_str());
    std::remove((folder.Path() + ".err").c_str());
    return run;
}

std::map<std::string, std::string> Held(const ScratchFolder& folder) {
    std::map<std::string, std::string> held;
    for (const std::string& name : folder.Names()) {
        held[name] = folder.Read(name);
    }
    return held;
}

struct OutputCase {
    const char* Name;
    bool Png;
    bool Pgm;
    bool OldPng; // a file has the name before
    bool OldPgm;
};

const OutputCase OutputCases[] = {
    {"PngNew", true, false, false, false},
    {"PngReplacing", true, false, true, false},
    {"PgmNew", false, true, false, false},
    {"PgmReplacing", false, true, false, true},
    {"BothNew", true, true, false, false},
    {"BothReplacing", true, true, true, true},
    {"BothThePngReplacing", true, true, true, false},
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.Name;
}

class RenderOutputFailures : public testing::TestWithParam<OutputCase> {
protected:
    void TearDown() override { AtomicFileSeams::SetCallHook({}); }

    static QStringList Arguments(const OutputCase& c, const ScratchFolder& folder) {
        QStringList arguments{"--size=100x60", "--no-progress", "--threads=3"};
        if (c.Png) {
            arguments << "-o" << QString::fromStdString(folder.In("x.png"));
        }
        if (c.Pgm) {
            arguments << "--indices" << QString::fromStdString(folder.In("x.pgm"));
        }
        return arguments;
    }
};

// Each call of the file system fails in turn, until none is left to fail.
TEST_P(RenderOutputFailures, AnyCallFailingLeavesTheOldFilesAndSaysWhy) {
    const OutputCase& c = GetParam();
    int failed = 0;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        ScratchFolder folder;
        ASSERT_TRUE(folder.Made());
        if (c.OldPng) {
            folder.Put("x.png", "the old picture");
        }
        if (c.OldPgm) {
            folder.Put("x.pgm", "the old indices");
        }
        const std::map<std::string, std::string> before = Held(folder);
        bool reached = false;
        AtomicFileSeams::SetCallHook([&reached, n](AtomicFileSeams::Call, int64_t number) {
            reached = reached || number == n;
            return number == n ? EIO : 0;
        });
        const ToolRun run = RenderHere(Arguments(c, folder));
        AtomicFileSeams::SetCallHook({});
        if (!reached) {
            ASSERT_EQ(run.Status, 0) << run.Err;
            // What a run that nothing disturbs writes.
            const std::map<std::string, std::string> written = Held(folder);
            ASSERT_EQ(RenderHere(Arguments(c, folder)).Status, 0);
            EXPECT_TRUE(Held(folder) == written) << "the files differ from an undisturbed run's";
            EXPECT_EQ(written.size(), size_t(c.Png + c.Pgm));
            break;
        }
        ++failed;
        EXPECT_EQ(run.Status, 1);
        const std::string png = "vortilux-render: cannot write '" + folder.In("x.png") + "': ";
        const std::string pgm = "vortilux-render: cannot write '" + folder.In("x.pgm") + "': ";
        const std::string reason = Reason(EIO) + "\n";
        EXPECT_TRUE(run.Err == png + reason || run.Err == pgm + reason) << run.Err;
        ASSERT_TRUE(Held(folder) == before) << "the folder changed";
    }
    EXPECT_GE(failed, 5 * (c.Png + c.Pgm)); // open, write, sync, close and rename each
}

INSTANTIATE_TEST_SUITE_P(Outputs, RenderOutputFailures, testing::ValuesIn(OutputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The real thing, the tool as a process on a full disk: one output that does not fit, or the
// second of two.
TEST(RenderOnAFullDisk, KeepsEveryOldFileByteForByteAndExitsWithOne) {
    struct Case {
        const char* Name;
        int Kibibytes;
        const char* Outputs;
        const char* Failing;
    };
    // At 100x100 the PNG takes one page of the tmpfs and the indices (10,015 bytes) three.
    const Case cases[] = {
        {"png", 8, "--left -0.7463 --top 0.1102 --extent 0.005 --iterations 700 -o x.png", "x.png"},
        {"indices", 8, "--indices x.pgm", "x.pgm"},
        {"both", 16, "-o x.png --indices x.pgm", "x.pgm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SmallFilesystem small(c.Kibibytes);
        if (!small.Mounted()) {
            GTEST_SKIP() << small.WhyNot();
        }
        small.Put("x.png", std::string(4096, 'o'));
        small.Put("x.pgm", std::string(4096, 'p'));
        const std::map<std::string, std::string> before = Held(small);
        const ToolRun run = RenderProcess(small, "cd '" + small.Path() + "' &&",
                                          std::string("--size 100x100 --no-progress ") + c.Outputs);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "vortilux-render: cannot write '" + std::string(c.Failing) +
                               "': " + Reason(ENOSPC) + "\n");
        EXPECT_TRUE(Held(small) == before) << "the folder changed";
    }
}

// A deep view whose reference orbit would take more than the memory allows: said, exit 1, and
// the old file kept.
TEST(RenderDeepReferenceTooLong, SaysThereIsNoMemoryAndKeepsTheOldFile) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());
    std::ofstream(folder.In("t.png")) << "old";
    DeepSeams::SetMemoryBudget(1000000);
    const ToolRun run = RenderHere({"--size=16x12", "--left=-0.1000000000000000000000000000001",
                                    "--top=0.00000000000000000000000000000025", "--extent=5e-31",
                                    "--iterations=20000000", "--no-progress", "-o",
                                    QString::fromStdString(folder.In("t.png"))});
    DeepSeams::SetMemoryBudget(0);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "vortilux-render: not enough memory for the reference orbit of this deep "
                       "view to 20000000 iterations\n");
    EXPECT_EQ(Held(folder), (std::map<std::string, std::string>{{"t.png", "old"}}));
}

// The threads are started once, for the rendering and then the PNG; one refused at the first, a
// middle and the last attempt gives the same files and statistics as one thread gives.
TEST(RenderThreadsRefused, WriteTheFilesOfOneThread) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());
    const QStringList arguments{"--size=150x100",
                                "--left=-0.7463",
                                "--top=0.1102",
                                "--extent=0.005",
                                "--iterations=700",
                                "--stats",
                                "--no-progress",
                                "-o",
                                QString::fromStdString(folder.In("t.png")),
                                "--indices",
                                QString::fromStdString(folder.In("t.pgm"))};
    const ToolRun one = RenderHere(QStringList(arguments) << "--threads=1");
    ASSERT_EQ(one.Status, 0) << one.Err;
    const std::map<std::string, std::string> files = Held(folder);
    ThreadSeams::RefuseThreadStart(0);
    ASSERT_EQ(RenderHere(QStringList(arguments) << "--threads=6").Status, 0);
    EXPECT_EQ(ThreadSeams::ThreadStartAttempts(), 6) << "the PNG started threads of its own";
    for (int64_t refused : {1, 3, 6}) {
        SCOPED_TRACE("attempt " + std::to_string(refused));
        ThreadSeams::RefuseThreadStart(refused);
        const ToolRun run = RenderHere(QStringList(arguments) << "--threads=6");
        const int64_t attempts = ThreadSeams::ThreadStartAttempts();
        ThreadSeams::RefuseThreadStart(0);
        EXPECT_GE(attempts, refused) << "no thread was refused";
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, one.Out);
        EXPECT_TRUE(Held(folder) == files) << "the files differ from one thread's";
        EXPECT_EQ(CountWorkerThreads().Live, 0);
    }
}

// The real thing: the tool as a process that may have only a few threads, asked for fifty.
TEST(RenderThreadsRefused, UnderAProcessLimitTheToolWritesTheFilesOfOneThread) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the limit is tried as root, on a user of its own";
    }
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    // The limit counts every process of the user: nobody's, of which none should be running.
    const std::string asNobody =
        "cd '" + folder.Path() + "' && setpriv --reuid=nobody --regid=nogroup --clear-groups";
    if (RenderProcess(folder, asNobody, "--help").Status != 0) {
        GTEST_SKIP() << "the tool cannot be run as nobody here";
    }
    const std::string view = "--size 150x100 --left -0.7463 --top 0.1102 --extent 0.005 "
                             "--iterations 700 --stats --no-progress -o t.png --indices t.pgm ";
    const ToolRun one = RenderProcess(folder, asNobody, view + "--threads 1");
    ASSERT_EQ(one.Status, 0) << one.Err;
    const std::map<std::string, std::string> files = Held(folder);
    const ToolRun limited =
        RenderProcess(folder, asNobody + " prlimit --nproc=4", view + "--threads 50");
    EXPECT_EQ(limited.Status, 0) << limited.Err;
    EXPECT_EQ(limited.Err, "");
    EXPECT_EQ(limited.Out, one.Out);
    EXPECT_TRUE(Held(folder) == files) << "the files differ from one thread's";
}

} // namespace
