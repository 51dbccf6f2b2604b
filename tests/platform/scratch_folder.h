#pragma once

// A folder of its own for a test's files, removed with everything in it; or a small file system
// of its own (a tmpfs, mounted where the test runs as root) to be filled to the last byte.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <system_error>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder() {
        char folder[] = "/tmp/vortilux-scratch-XXXXXX";
        if (mkdtemp(folder) != nullptr) {
            Folder = folder;
        }
    }
    virtual ~ScratchFolder() {
        if (!Folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(Folder, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Made() const { return !Folder.empty(); }
    const std::string& Path() const { return Folder; }
    std::string In(const std::string& name) const { return Folder + "/" + name; }

    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(In(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(In(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every name in the folder, hidden ones too, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string Folder;
};

// The scratch folder as a tmpfs of this many KiB.
class SmallFilesystem : public ScratchFolder {
public:
    explicit SmallFilesystem(int kibibytes) {
        const std::string size = "size=" + std::to_string(kibibytes) + "k";
        if (!Made()) {
            Reason = "no scratch folder";
        } else if (mount("tmpfs", Path().c_str(), "tmpfs", 0, size.c_str()) != 0) {
            Reason = "cannot mount a tmpfs here (" +
                     std::error_code(errno, std::generic_category()).message() + ")";
        }
    }
    ~SmallFilesystem() override {
        if (Mounted()) {
            umount2(Path().c_str(), MNT_DETACH);
        }
    }

    bool Mounted() const { return Reason.empty(); }
    const std::string& WhyNot() const { return Reason; }

private:
    std::string Reason;
};
