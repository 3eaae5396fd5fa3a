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
// device since (a stick mounted there) is looked at again. The index is asked only after an
// index was built since the last time: the copies made ahead ask here from their own thread, and
// the indexes' lock is the run's. Cleared when it grows past a run's folders, like the indexes.
class KnownFolders {
public:
    std::optional<FolderFacts> find(const std::string& folder) {
        std::lock_guard lock(m_mutex);
        auto found = m_folders.find(folder);
        if (found == m_folders.end()) {
            return std::nullopt;
        }
        Known& known = found->second;
        const uint64_t built = folderIndexesBuilt();
        if (known.checkedAtBuilds != built) {
            std::optional<uint64_t> device = indexedFolderDevice(folder);
            if (device && *device != known.facts.volume) {
                m_folders.erase(found);
                return std::nullopt;
            }
            known.checkedAtBuilds = built;
        }
        return known.facts;
    }
    void remember(const std::string& folder, const FolderFacts& facts) {
        std::lock_guard lock(m_mutex);
        if (m_folders.size() >= 256) {
            m_folders.clear();
        }
        // Not yet checked against the index: a device seen by a stat may differ from the index's.
        m_folders[folder] = Known{.facts = facts, .checkedAtBuilds = ~uint64_t{0}};
    }

private:
    struct Known {
        FolderFacts facts;
        uint64_t checkedAtBuilds; // folderIndexesBuilt() when last checked against the index
    };
    std::mutex m_mutex;
    std::unordered_map<std::string, Known> m_folders;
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
// Cleared once the kernel refuses to link a file by its descriptor alone (AT_EMPTY_PATH: before
// Linux 6.10 only with CAP_DAC_READ_SEARCH) where the path under /proc then links it.
std::atomic<bool> linkByDescriptor{true};
std::atomic<bool> descriptorLinksRefusedForTesting{false};

int linkByDescriptorAlone(int fd, const std::string& path) {
    if (descriptorLinksRefusedForTesting.load(std::memory_order_relaxed)) {
        errno = ENOENT;
        return -1;
    }
    return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

// Links the open file `fd` in at `path`: by the descriptor itself where the kernel lets this
// process, which spares the walk of /proc/self/fd, else through that path. A name already taken
// is the answer either way; any other refusal is asked again through the path, which tells
// whether it was the descriptor's way (ENOENT before 6.10, or a filter that forbids the flag)
// or the destination (a full disk, a missing folder) that failed.
int linkOpenFile(int fd, const std::string& path) {
    const bool tryDescriptor = linkByDescriptor.load(std::memory_order_relaxed);
    if (tryDescriptor) {
        if (linkByDescriptorAlone(fd, path) == 0) {
            return 0;
        }
        if (errno == EEXIST) {
            return -1;
        }
    }
    const int linked =
        ::linkat(AT_FDCWD, descriptorPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    // Only a link that the path made where the descriptor could not tells of a refusal.
    if (tryDescriptor && linked == 0) {
        linkByDescriptor.store(false, std::memory_order_relaxed);
    }
    return linked;
}

} // namespace

void stopUnnamedFiles() {
    unnamedFilesUsable = false;
}

void setDescriptorLinksRefusedForTesting(bool refused) {
    descriptorLinksRefusedForTesting = refused;
    linkByDescriptor = true;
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
    if (linkOpenFile(fd, path) != 0) {
        if (errno == EEXIST) {
            change.nothingChanged();
        }
        return false;
    }
    change.done(name, {});
    return true;
}

} // namespace platform::detail
