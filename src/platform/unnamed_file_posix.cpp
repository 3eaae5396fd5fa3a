// A destination file written without a name (O_TMPFILE) and given one only when it is complete:
// nothing of it stands in the folder while it is written, so a killed copy leaves nothing there,
// and the folder changes once, when the name is given, instead of at the temporary name's
// create and again at its rename.
#include "platform/host_location.h"
#include "platform/posix_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <unordered_set>

namespace platform::detail {
namespace {

// Folders whose file system makes no unnamed files (FAT, most FUSE drivers): their files take a
// named temporary file without being refused first every time. Cleared when it grows past a
// run's folders, like the name indexes.
class UnnamedRefusals {
public:
    bool known(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        return m_folders.count(folder) != 0;
    }
    void add(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        if (m_folders.size() >= 256) {
            m_folders.clear();
        }
        m_folders.insert(folder);
    }

private:
    std::mutex m_mutex;
    std::unordered_set<std::string> m_folders;
};

UnnamedRefusals& unnamedRefusals() {
    static UnnamedRefusals refusals;
    return refusals;
}

constexpr const char* OpenFiles = "/proc/self/fd";

// The name by which an open file can be linked into a folder without privileges.
std::string descriptorPath(int fd) {
    char path[40];
    std::snprintf(path, sizeof path, "%s/%d", OpenFiles, fd);
    return path;
}

// Cleared for good once a link of such a file is refused (stopUnnamedFiles).
std::atomic<bool> unnamedFilesUsable{true};
std::atomic<bool> linksRefusedForTesting{false};

} // namespace

void stopUnnamedFiles() {
    unnamedFilesUsable = false;
}

void setUnnamedLinksRefusedForTesting(bool refused) {
    linksRefusedForTesting = refused;
    unnamedFilesUsable = true;
}

int createUnnamedIn(const std::string& folder, uint64_t* volume) {
    // Without /proc such a file could not be given a name at the end.
    static const bool linkable = ::access(OpenFiles, X_OK) == 0;
    if (!linkable || !unnamedFilesUsable || unnamedRefusals().known(folder)) {
        return -1;
    }
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd) {
        // EISDIR: a kernel without O_TMPFILE takes it for a plain open of the folder.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            unnamedRefusals().add(folder);
        }
        return -1;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
        return -1;
    }
    if (volume != nullptr) {
        *volume = info.st_dev;
    }
    return fd.release();
}

bool linkKeepingIndex(int fd, const std::string& path) {
    auto [folder, name] = splitHostFolder(path);
    OwnFolderChange change(folder);
    if (linksRefusedForTesting) {
        errno = EPERM;
        return false;
    }
    if (::linkat(AT_FDCWD, descriptorPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST) {
            change.nothingChanged();
        }
        return false;
    }
    change.done(name, {});
    return true;
}

} // namespace platform::detail
