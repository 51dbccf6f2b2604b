#pragma once

// Files written whole or not at all. The new contents go to a temporary file beside the name,
// are written through to the disk, and only then take the name; until then, and after any
// failure, the name keeps the file it had, and no temporary is left. Plain POSIX calls, so that
// the viewer and vortilux-render write every file the same way.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    // Removes the temporary, unless it has taken the name.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The steps in their order; each returns false when it fails, and Error() says why.
    // Makes the temporary, with the permissions of the file the name has now, if any.
    bool Open();
    bool Write(const void* data, std::size_t size);
    // Writes over what was written, from offset bytes into the file.
    bool WriteAt(std::size_t offset, const void* data, std::size_t size);
    // Writes it through to the disk and closes it.
    bool Finish();

    const std::string& Path() const { return Target; }
    const std::string& Error() const { return Reason; }

private:
    friend AtomicFile* ReplaceFiles(const std::vector<AtomicFile*>& files);

    // All the bytes, from offset into the file, or (offset < 0) where the file stands.
    bool WriteFrom(off_t offset, const void* data, std::size_t size);
    bool Fail();
    void Close();

    std::string Target;    // the name, its symbolic links followed
    std::string Temporary; // empty when there is none
    std::string Reason;
    int Descriptor = -1;
    bool HadFile = false; // the name had a file when the temporary was made
};

// Gives every finished file its name: all of them, or none. When one cannot take its name,
// those that already took theirs give them back to the files they replaced. Returns the file
// that failed, whose Error() says why, or null.
AtomicFile* ReplaceFiles(const std::vector<AtomicFile*>& files);

// The steps and ReplaceFiles for one file: empty, or the system's reason.
std::string WriteFileAtomically(const std::string& path, const void* data, std::size_t size);

namespace AtomicFileSeams {
enum class Call { Open, Chmod, Write, Sync, Close, Link, Rename };
// Asked before each call of the file system that the steps and ReplaceFiles make, with the call
// and its number (1: the first since the hook was set): an error number makes the call fail
// with it as the system would, 0 lets it run. An empty hook lets every call run. The removal of
// a temporary and the undoing of a replacement are not asked.
using CallHook = std::function<int(Call call, int64_t number)>;
void SetCallHook(CallHook hook);
} // namespace AtomicFileSeams
