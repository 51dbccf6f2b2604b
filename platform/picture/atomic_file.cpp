#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using AtomicFileSeams::Call;

namespace {

AtomicFileSeams::CallHook Hook;
int64_t HookCalls = 0;

// A call of the file system as a step makes it: failed with the hook's error when it has one.
template <class Run> auto Make(Call call, Run run) -> decltype(run()) {
    if (Hook) {
        if (const int error = Hook(call, ++HookCalls); error != 0) {
            errno = error;
            return -1;
        }
    }
    return run();
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The file a symbolic link names is the one replaced, not the link.
std::string Followed(const std::string& path) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path; // a link to nothing: the new file takes the link's place
    }
    std::string followed(real);
    std::free(real);
    return followed;
}

// A hidden name beside path that no file has had in this process: ".name.<pid>-<n>.<kind>", the
// name cut short so that the whole stays within what a folder takes.
std::string Sibling(const std::string& path, const char* kind) {
    static std::atomic<uint64_t> made{0};
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(start, 200);
    return path.substr(0, start) + "." + name + "." + std::to_string(getpid()) + "-" +
           std::to_string(++made) + "." + kind;
}

// A link to the file that path names under a new name, so that it can be put back.
std::string KeptAside(const std::string& path, bool& moved) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string backup = Sibling(path, "old");
        if (Make(Call::Link, [&] { return link(path.c_str(), backup.c_str()); }) == 0) {
            moved = false;
            return backup;
        }
        // A file system without hard links: the file itself moves aside for a moment.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            if (Make(Call::Rename, [&] { return rename(path.c_str(), backup.c_str()); }) == 0) {
                moved = true;
                return backup;
            }
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

} // namespace

AtomicFile::AtomicFile(const std::string& path) : Target(Followed(path)) {}

AtomicFile::~AtomicFile() {
    Close();
    if (!Temporary.empty()) {
        unlink(Temporary.c_str());
    }
}

bool AtomicFile::Open() {
    struct stat old {};
    HadFile = stat(Target.c_str(), &old) == 0;
    for (int attempt = 0; Descriptor < 0; ++attempt) {
        std::string name = Sibling(Target, "new");
        Descriptor = Make(Call::Open, [&] {
            return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
        if (Descriptor >= 0) {
            Temporary = std::move(name);
        } else if (errno != EEXIST || attempt == 100) {
            return Fail();
        }
    }
    if (HadFile &&
        Make(Call::Chmod, [&] { return fchmod(Descriptor, old.st_mode & 07777); }) != 0) {
        return Fail();
    }
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    return WriteFrom(-1, data, size);
}

bool AtomicFile::WriteAt(std::size_t offset, const void* data, std::size_t size) {
    return WriteFrom(static_cast<off_t>(offset), data, size);
}

bool AtomicFile::WriteFrom(off_t offset, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = Make(Call::Write, [&] {
            return offset < 0 ? write(Descriptor, at, size) : pwrite(Descriptor, at, size, offset);
        });
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail();
        }
        at += written;
        size -= size_t(written);
        if (offset >= 0) {
            offset += written;
        }
    }
    return true;
}

bool AtomicFile::Finish() {
    if (Make(Call::Sync, [&] { return fsync(Descriptor); }) != 0) {
        return Fail();
    }
    // The descriptor is gone even when close reports an error, and so even when a test fails it.
    const int closed = close(Descriptor);
    Descriptor = -1;
    if (Make(Call::Close, [&] { return closed; }) != 0) {
        return Fail();
    }
    return true;
}

bool AtomicFile::Fail() {
    Reason = SystemReason(errno);
    Close();
    return false;
}

void AtomicFile::Close() {
    if (Descriptor >= 0) {
        close(Descriptor);
        Descriptor = -1;
    }
}

namespace {

// How far one file of a replacement has gone, so that it can be undone.
struct Replacement {
    AtomicFile* File;
    std::string Backup; // the file the name had, kept under another name; empty: none kept
    bool Moved = false; // the backup is the file itself, not a second link to it
    bool Done = false;  // the new file has the name
};

// Puts back what the name had: the file kept aside, or no file at all.
void Undo(const Replacement& r) {
    const char* name = r.File->Path().c_str();
    if (r.Done || r.Moved) {
        if (r.Backup.empty()) {
            unlink(name);
        } else {
            rename(r.Backup.c_str(), name);
        }
    } else if (!r.Backup.empty()) {
        unlink(r.Backup.c_str()); // a second link, never needed
    }
}

} // namespace

AtomicFile* ReplaceFiles(const std::vector<AtomicFile*>& files) {
    std::vector<Replacement> steps;
    steps.reserve(files.size());
    AtomicFile* failed = nullptr;
    for (size_t i = 0; i < files.size() && failed == nullptr; ++i) {
        AtomicFile& f = *files[i];
        Replacement& r = steps.emplace_back(Replacement{&f, {}});
        // The last file needs nothing kept: if it cannot take its name, it has changed nothing.
        if (f.HadFile && i + 1 < files.size()) {
            r.Backup = KeptAside(f.Target, r.Moved);
            if (r.Backup.empty()) {
                f.Reason = SystemReason(errno);
                failed = &f;
                continue;
            }
        }
        if (Make(Call::Rename, [&] { return rename(f.Temporary.c_str(), f.Target.c_str()); }) !=
            0) {
            f.Reason = SystemReason(errno);
            failed = &f;
            continue;
        }
        r.Done = true;
        f.Temporary.clear();
    }
    for (auto r = steps.rbegin(); r != steps.rend(); ++r) {
        if (failed != nullptr) {
            Undo(*r);
        } else if (!r->Backup.empty()) {
            unlink(r->Backup.c_str());
        }
    }
    return failed;
}

std::string WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
    AtomicFile file(path);
    if (!file.Open() || !file.Write(data, size) || !file.Finish()) {
        return file.Error();
    }
    if (ReplaceFiles({&file}) != nullptr) {
        return file.Error();
    }
    return {};
}

void AtomicFileSeams::SetCallHook(CallHook hook) {
    Hook = std::move(hook);
    HookCalls = 0;
}
