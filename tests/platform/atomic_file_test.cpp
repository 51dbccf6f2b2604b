// Files written whole or not at all: one file or two together, new or replacing old ones, with
// every call of the file system failing in turn, and on a file system that is full. Whatever
// fails, every name keeps the file it had, byte for byte, and no temporary is left.

#include "platform/atomic_file.h"
#include "tests/platform/scratch_folder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using AtomicFileSeams::Call;

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Contents that show a file cut short or mixed up with another: every byte depends on its place.
std::string Contents(char tag, std::size_t size) {
    std::string bytes(size, tag);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(tag + i * 7 % 61);
    }
    return bytes;
}

struct NewFile {
    std::string Name;
    std::string Bytes;
};

// The files opened, written in two parts, finished and put in place together, as the batch tool
// does with its outputs; empty, or the reason of the first step that failed.
std::string WriteTogether(const ScratchFolder& folder, const std::vector<NewFile>& files) {
    std::vector<std::unique_ptr<AtomicFile>> opened;
    for (const NewFile& f : files) {
        opened.push_back(std::make_unique<AtomicFile>(folder.In(f.Name)));
        if (!opened.back()->Open()) {
            return opened.back()->Error();
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& bytes = files[i].Bytes;
        const std::size_t half = bytes.size() / 2;
        AtomicFile& file = *opened[i];
        if (!file.Write(bytes.data(), half) ||
            !file.Write(bytes.data() + half, bytes.size() - half) || !file.Finish()) {
            return file.Error();
        }
    }
    std::vector<AtomicFile*> all;
    for (const auto& file : opened) {
        all.push_back(file.get());
    }
    const AtomicFile* failed = ReplaceFiles(all);
    return failed != nullptr ? failed->Error() : std::string();
}

// What the folder holds: every name with its bytes.
std::map<std::string, std::string> Held(const ScratchFolder& folder) {
    std::map<std::string, std::string> held;
    for (const std::string& name : folder.Names()) {
        held[name] = folder.Read(name);
    }
    return held;
}

struct WriteCase {
    const char* Name;
    std::vector<NewFile> Old; // in the folder before
    std::vector<NewFile> New;
};

const WriteCase WriteCases[] = {
    {"OneNew", {}, {{"a.png", Contents('a', 5000)}}},
    {"OneReplacing", {{"a.png", Contents('o', 3000)}}, {{"a.png", Contents('a', 5000)}}},
    {"TwoNew", {}, {{"a.png", Contents('a', 5000)}, {"a.pgm", Contents('b', 700)}}},
    {"TwoReplacing",
     {{"a.png", Contents('o', 3000)}, {"a.pgm", Contents('p', 9000)}},
     {{"a.png", Contents('a', 5000)}, {"a.pgm", Contents('b', 700)}}},
    {"TheFirstReplacing",
     {{"a.png", Contents('o', 3000)}},
     {{"a.png", Contents('a', 5000)}, {"a.pgm", Contents('b', 700)}}},
    {"TheSecondReplacing",
     {{"a.pgm", Contents('p', 9000)}},
     {{"a.png", Contents('a', 5000)}, {"a.pgm", Contents('b', 700)}}},
    {"ThreeReplacingBesideAnother",
     {{"a.png", Contents('o', 3000)},
      {"a.pgm", Contents('p', 9000)},
      {"other", Contents('q', 10)},
      {"a.txt", Contents('r', 20)}},
     {{"a.png", Contents('a', 5000)}, {"a.pgm", Contents('b', 700)}, {"a.txt", "x"}}},
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.Name;
}

struct Failure {
    const char* Name;
    int Error;
    bool WithoutHardLinks; // every link fails as on a file system that has none
};

const Failure Failures[] = {
    {"Io", EIO, false},
    {"Full", ENOSPC, false},
    {"FullWithoutHardLinks", ENOSPC, true},
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.Name;
}

class AtomicFileFailures : public testing::TestWithParam<std::tuple<WriteCase, Failure>> {
protected:
    void TearDown() override { AtomicFileSeams::SetCallHook({}); }
};

// The n-th call fails, for n = 1, 2, ... until none is left to fail and the files are written.
TEST_P(AtomicFileFailures, EveryCallFailingInTurnLeavesTheOldFilesAsTheyWere) {
    // Named, not bound: clang 14 lets no lambda capture a structured binding.
    const WriteCase& c = std::get<0>(GetParam());
    const Failure& failure = std::get<1>(GetParam());
    int64_t failed = 0;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        ScratchFolder folder;
        ASSERT_TRUE(folder.Made());
        for (const NewFile& f : c.Old) {
            folder.Put(f.Name, f.Bytes);
        }
        const std::map<std::string, std::string> before = Held(folder);
        bool reached = false;
        AtomicFileSeams::SetCallHook([&, n](Call call, int64_t number) {
            if (number == n) {
                reached = true;
                return failure.Error;
            }
            return call == Call::Link && failure.WithoutHardLinks ? EPERM : 0;
        });
        const std::string why = WriteTogether(folder, c.New);
        AtomicFileSeams::SetCallHook({});
        if (!reached) {
            // No n-th call: every file is written and nothing else is left.
            ASSERT_EQ(why, "");
            std::map<std::string, std::string> expected = before;
            for (const NewFile& f : c.New) {
                expected[f.Name] = f.Bytes;
            }
            EXPECT_EQ(Held(folder), expected);
            break;
        }
        ++failed;
        EXPECT_EQ(why, Reason(failure.Error));
        ASSERT_EQ(Held(folder), before) << "the folder changed";
    }
    // At least: open, write, write, sync and close each file, and the renames.
    EXPECT_GE(failed, int64_t(6 * c.New.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileFailures,
                         testing::Combine(testing::ValuesIn(WriteCases),
                                          testing::ValuesIn(Failures)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    std::get<1>(info.param).Name;
                         });

TEST(AtomicFile, ANewFileHasTheUsualPermissionsAndAReplacedOneKeepsItsOwn) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());
    const mode_t mask = umask(022);
    EXPECT_EQ(WriteFileAtomically(folder.In("new"), "abc", 3), "");
    folder.Put("old", "old");
    ASSERT_EQ(chmod(folder.In("old").c_str(), 0640), 0);
    EXPECT_EQ(WriteFileAtomically(folder.In("old"), "abcd", 4), "");
    umask(mask);
    struct stat made {};
    ASSERT_EQ(stat(folder.In("new").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0644u);
    ASSERT_EQ(stat(folder.In("old").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Read("old"), "abcd");
}

TEST(AtomicFile, ASymbolicLinkStaysAndItsFileIsReplaced) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());
    folder.Put("target", "old");
    ASSERT_EQ(symlink("target", folder.In("link").c_str()), 0);
    EXPECT_EQ(WriteFileAtomically(folder.In("link"), "new", 3), "");
    EXPECT_EQ(folder.Read("target"), "new");
    struct stat link {};
    ASSERT_EQ(lstat(folder.In("link").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link", "target"}));
}

TEST(AtomicFile, AMissingFolderIsTheSystemsReason) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());
    EXPECT_EQ(WriteFileAtomically(folder.In("no-such-folder/a.png"), "abc", 3), Reason(ENOENT));
    EXPECT_TRUE(folder.Names().empty());
}

// The real thing: a file system with no room for the new contents.
TEST(AtomicFileOnAFullFilesystem, LeavesTheOldFilesAsTheyWere) {
    SmallFilesystem small(20);
    if (!small.Mounted()) {
        GTEST_SKIP() << small.WhyNot();
    }
    const std::string oldPng = Contents('o', 4096);
    const std::string oldPgm = Contents('p', 2000);
    small.Put("x.png", oldPng);
    small.Put("x.pgm", oldPgm);
    const std::map<std::string, std::string> before = Held(small);
    EXPECT_EQ(WriteFileAtomically(small.In("x.png"), Contents('a', 64 * 1024).data(), 64 * 1024),
              Reason(ENOSPC));
    EXPECT_EQ(Held(small), before);
    // The first fits, the second does not.
    EXPECT_EQ(
        WriteTogether(small, {{"x.png", Contents('a', 4096)}, {"x.pgm", Contents('b', 9000)}}),
        Reason(ENOSPC));
    EXPECT_EQ(Held(small), before);
    EXPECT_EQ(
        WriteTogether(small, {{"x.png", Contents('a', 1000)}, {"x.pgm", Contents('b', 1000)}}), "");
    EXPECT_EQ(small.Read("x.png"), Contents('a', 1000));
    EXPECT_EQ(small.Read("x.pgm"), Contents('b', 1000));
    EXPECT_EQ(small.Names(), (std::vector<std::string>{"x.pgm", "x.png"}));
}

} // namespace
