// A destination file written without a name (O_TMPFILE) and given one only when it is complete:
// nothing of it stands in the folder while it is written, so a killed copy leaves nothing there,
// and the folder changes once, when the name is given, instead of at the temporary name's
// create and again at its rename.
#include "platform/host_location.h"
#include "platform/posix_io.h"
#include "platform/volume_facts.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>

namespace platform::detail {
namespace {

// What a destination folder's file system does, looked up once per folder (a stat and a statfs)
// rather than asked of every file made there.
struct FolderFacts {
    uint64_t volume = 0;          // st_dev of the folder, which its files share
    bool unnamedRefused = false;  // makes no unnamed files (FAT, most FUSE drivers)
    bool closeCannotFail = false; // a local file system whose close reports no write error
};

// The facts of the folders files were made in. A folder whose name index has seen it on another
// device since (a stick mounted there) is looked at again. Cleared when it grows past a run's
// folders, like the name indexes.
class KnownFolders {
public:
    std::optional<FolderFacts> find(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        auto found = m_folders.find(folder);
        if (found == m_folders.end()) {
            return std::nullopt;
        }
        std::optional<uint64_t> device = indexedFolderDevice(folder);
        if (device && *device != found->second.volume) {
            m_folders.erase(found);
            return std::nullopt;
        }
        return found->second;
    }
    void remember(const std::string& folder, const FolderFacts& facts) {
        std::lock_guard lock(m_mutex);
        if (m_folders.size() >= 256) {
            m_folders.clear();
        }
        m_folders[folder] = facts;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, FolderFacts> m_folders;
};

KnownFolders& knownFolders() {
    static KnownFolders folders;
    return folders;
}

std::optional<FolderFacts> factsOf(const std::string& folder) {
    if (auto known = knownFolders().find(folder)) {
        return known;
    }
    struct stat info;
    struct statfs volume;
    if (::stat(folder.c_str(), &info) != 0 || ::statfs(folder.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    FolderFacts facts{.volume = info.st_dev,
                      .closeCannotFail = isLocalKernelVolume(static_cast<int64_t>(volume.f_type))};
    knownFolders().remember(folder, facts);
    return facts;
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

int createUnnamedIn(const std::string& folder, uint64_t* volume, bool* closeCannotFail) {
    // Without /proc such a file could not be given a name at the end.
    static const bool linkable = ::access(OpenFiles, X_OK) == 0;
    if (!linkable || !unnamedFilesUsable) {
        return -1;
    }
    std::optional<FolderFacts> facts = factsOf(folder);
    if (!facts || facts->unnamedRefused) {
        return -1;
    }
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        // EISDIR: a kernel without O_TMPFILE takes it for a plain open of the folder.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            facts->unnamedRefused = true;
            knownFolders().remember(folder, *facts);
        }
        return -1;
    }
    if (volume != nullptr) {
        *volume = facts->volume;
    }
    if (closeCannotFail != nullptr) {
        *closeCannotFail = facts->closeCannotFail;
    }
    return fd;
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
