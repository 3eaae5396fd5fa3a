// The drive table and the mapping between program paths and host paths. Portable: the host
// is asked only through host_location.h.
#include "platform/drives.h"

#include "platform/host_location.h"
#include "platform/host_names.h"
#include "platform/last_error.h"
#include "platform/path_text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace platform {
namespace {

using DriveFolders = std::array<std::optional<std::string>, 26>;

// Every letter starts unmapped except Z, which maps to the host root: emplace(1, '/') builds the
// one-character string "/".
DriveFolders defaultDriveFolders() {
    DriveFolders folders;
    folders['Z' - 'A'].emplace(1, '/');
    return folders;
}

// One table serves the whole process. Every read or write of `folders` takes `mutex`, and each
// change bumps `version` while that lock is still held.
struct DriveTable {
    std::mutex mutex;
    DriveFolders folders = defaultDriveFolders();
    // Counts the changes of `folders`, so that what was worked out from them can tell whether
    // it still holds without taking the lock.
    std::atomic<uint64_t> version{1};
};

// A function-local static is built once, on first use, and C++ makes that first construction
// thread-safe.
DriveTable& driveTable() {
    static DriveTable table;
    return table;
}

// Both letter cases give the same slot, so 'd' and 'D' are one drive. Any other character gives
// nullopt, and every caller then does nothing.
std::optional<size_t> driveSlot(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return static_cast<size_t>(letter - 'a');
    }
    if (letter >= 'A' && letter <= 'Z') {
        return static_cast<size_t>(letter - 'A');
    }
    return std::nullopt;
}

// Paths are compared name by name, not as text. So names {home, ab} do not start with the prefix
// {home, a}, and an empty prefix matches any names.
bool startsWithNames(const std::vector<std::string>& names, const std::vector<std::string>& prefix) {
    return prefix.size() <= names.size() && std::equal(prefix.begin(), prefix.end(), names.begin());
}

// The result keeps the order and count of the program names; only each name's spelling is turned
// into its host form.
std::vector<std::string> hostNamesOf(const std::vector<std::string>& programNames) {
    std::vector<std::string> names;
    names.reserve(programNames.size());
    for (const auto& name : programNames) {
        names.push_back(hostNameOfProgramName(name));
    }
    return names;
}

// The folders of the last paths this thread located ("D:\Music" of "D:\Music\a.mp3") on the
// host. A run locates the files of a few folders (its sources' and the destination) one after
// another; each folder is taken apart and turned into host names once instead of at every
// file. A folder holds while the drive table stands as it was when it was kept.
struct KnownFolder {
    std::string programFolder;
    uint64_t driveTableVersion = 0;
    detail::HostLocation location;
};
struct KnownFolders {
    static constexpr size_t Size = 4;
    std::array<KnownFolder, Size> folders;
    size_t next = 0; // the one to replace, oldest first

    // An entry kept under an older table version is skipped, so any mount or unmount retires all
    // kept folders at once. Unused entries hold version 0, and the table's version starts at 1 and
    // only grows, so they never match.
    const KnownFolder* find(std::string_view programFolder, uint64_t version) const {
        for (const KnownFolder& folder : folders) {
            if (folder.driveTableVersion == version && folder.programFolder == programFolder) {
                return &folder;
            }
        }
        return nullptr;
    }
    // Entries are replaced round-robin, so the fifth folder kept replaces the first. pop_back
    // drops the file's own name, which leaves the location of its folder.
    void keep(std::string_view programFolder, uint64_t version, const detail::HostLocation& file) {
        KnownFolder& folder = folders[next];
        next = (next + 1) % Size;
        folder.programFolder.assign(programFolder);
        folder.driveTableVersion = version;
        folder.location = file;
        folder.location.names.pop_back();
    }
};
// Each thread has its own four entries, so looking them up or replacing them takes no lock.
thread_local KnownFolders t_knownFolders;

// The release pairs with the acquire load in hostLocationOf. Callers hold the table's mutex while
// they call this.
void changedDriveTable() {
    driveTable().version.fetch_add(1, std::memory_order_release);
}

} // namespace

// A character that is not a letter is ignored without any report. The folder is made canonical
// before the lock is taken, and a letter that is already mapped is replaced.
void mountDrive(char letter, std::string hostFolder) {
    auto slot = driveSlot(letter);
    if (!slot) {
        return;
    }
    std::string canonical = detail::canonicalHostFolder(hostFolder);
    std::lock_guard lock(driveTable().mutex);
    driveTable().folders[*slot] = std::move(canonical);
    changedDriveTable();
}

void unmountDrive(char letter) {
    auto slot = driveSlot(letter);
    if (!slot) {
        return;
    }
    std::lock_guard lock(driveTable().mutex);
    driveTable().folders[*slot].reset();
    changedDriveTable();
}

void resetDriveTable() {
    std::lock_guard lock(driveTable().mutex);
    driveTable().folders = defaultDriveFolders();
    changedDriveTable();
}

// The folder is copied out under the lock, so a later change to the table does not affect the text
// returned.
std::optional<std::string> driveHostFolder(char letter) {
    auto slot = driveSlot(letter);
    if (!slot) {
        return std::nullopt;
    }
    std::lock_guard lock(driveTable().mutex);
    return driveTable().folders[*slot];
}

// The version is read before any work. If the table changes meanwhile, the entry kept here carries
// the old version and is never found later. For example, after "D:\Music\a.mp3", the path
// "D:\Music\b.mp3" finds the folder "D:\Music" and only adds the host name of "b.mp3".
std::optional<detail::HostLocation> detail::hostLocationOf(std::string_view programPath) {
    const uint64_t version = driveTable().version.load(std::memory_order_acquire);
    const auto cut = splitAtLastName(programPath);
    if (cut) {
        if (const KnownFolder* known = t_knownFolders.find(cut->folder, version)) {
            HostLocation location = known->location;
            location.names.push_back(hostNameOfProgramName(cut->name));
            return location;
        }
    }
    auto parts = splitProgramPath(programPath, [] { return currentFolder(); });
    // A path with drive 0 stands on the host root "/". An unmapped drive gives no root, and the
    // path then fails.
    std::optional<std::string> root = "/";
    if (parts && parts->drive != 0) {
        root = driveHostFolder(parts->drive);
    }
    if (!parts || !root) {
        return std::nullopt;
    }
    HostLocation location{parts->drive, std::move(*root), hostNamesOf(parts->names)};
    if (cut) {
        t_knownFolders.keep(cut->folder, version, location);
    }
    return location;
}

// On failure the last error is set to the no-drive text. `respell` decides whether the names are
// matched to the letter case found on the host.
std::optional<detail::HostLocation> detail::locateProgramPath(std::string_view programPath, bool respell) {
    auto location = hostLocationOf(programPath);
    if (!location) {
        setLastErrorText(NoDriveText);
        return std::nullopt;
    }
    if (respell) {
        resolveNameCase(*location);
    }
    return location;
}

std::optional<std::string> toHostPath(std::string_view programPath) {
    auto location = detail::locateProgramPath(programPath);
    if (!location) {
        return std::nullopt;
    }
    return detail::joinHostPath(location->root, location->names);
}

// A drive-0 path is turned back into a drive path through its host form, so it comes out under
// whichever drive maps it. Any other path is rebuilt as "C:\a\b", and a bare drive becomes "C:\".
std::optional<std::string> fullProgramPath(std::string_view programPath) {
    auto parts = detail::splitProgramPath(programPath, [] { return currentFolder(); });
    if (!parts) {
        return std::nullopt;
    }
    if (parts->drive == 0) {
        std::string path = toProgramPath(detail::joinHostPath("/", hostNamesOf(parts->names)));
        return path.empty() ? std::nullopt : std::optional<std::string>(path);
    }
    std::string path{parts->drive, ':'};
    for (const auto& name : parts->names) {
        path += '\\';
        path += name;
    }
    if (parts->names.empty()) {
        path += '\\';
    }
    return path;
}

// A relative host path is resolved against the host's current folder; when that folder is unknown,
// the result is empty. The mapped drive whose folder is the longest name prefix wins. If D maps
// "/home/u/music", then "/home/u/music/a.mp3" becomes "D:\a.mp3". Because the test is a strict
// greater-than, the earlier letter wins a tie.
std::string toProgramPath(std::string_view hostPath) {
    std::string cwd = hostPath.starts_with('/') ? std::string() : detail::hostCurrentFolder();
    if (!hostPath.starts_with('/') && cwd.empty()) {
        return {};
    }
    std::vector<std::string> names = detail::splitHostPath(hostPath, cwd);
    char bestLetter = 0;
    size_t bestLength = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto folder = driveHostFolder(letter);
        if (!folder) {
            continue;
        }
        std::vector<std::string> prefix = detail::splitHostPath(*folder, "/");
        if (startsWithNames(names, prefix) && (bestLetter == 0 || prefix.size() > bestLength)) {
            bestLetter = letter;
            bestLength = prefix.size();
        }
    }
    if (bestLetter == 0) {
        return {};
    }
    std::string programPath{bestLetter, ':', '\\'};
    for (size_t i = bestLength; i < names.size(); ++i) {
        programPath += programNameOfHostName(names[i]);
        if (i + 1 < names.size()) {
            programPath += '\\';
        }
    }
    return programPath;
}

std::string currentFolder() {
    return toProgramPath(detail::hostCurrentFolder());
}

// Returns '\0' when the current folder lies under no mapped drive.
char currentDrive() {
    std::string folder = currentFolder();
    return folder.empty() ? '\0' : folder[0];
}

// This changes the host process's own current folder, which every thread shares.
bool setCurrentFolder(std::string_view programPath) {
    auto hostFolder = toHostPath(programPath);
    return hostFolder && detail::changeHostFolder(*hostFolder);
}

} // namespace platform
