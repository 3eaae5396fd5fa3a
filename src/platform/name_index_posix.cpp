// The index of folded names per host folder (name_index.h) on a POSIX host: one readdir pass
// builds it. A folder on a local file system is then watched (inotify) and its index kept by
// the folder's events; any other folder is checked by a stat (device, inode, change and
// modification times) at each use.
#include "platform/name_index.h"

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host_location.h"
#include "platform/host_names.h"
#include "platform/name_case.h"
#include "platform/path_text.h"
#include "platform/volume_facts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {
namespace detail {
namespace {

// More folders than a run writes into at once; past it the indexes start again from none, so a
// walk over a big tree does not keep every folder's names for the life of the process.
constexpr size_t MaxIndexedFolders = 256;

enum class EntryKind : unsigned char { File, Folder, Unknown }; // Unknown: a link, or not told

struct HostName {
    std::string name;
    EntryKind kind;
};

struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed {};
    struct timespec modified {};
    bool operator==(const FolderStamp& other) const {
        return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FolderStamp stampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_ctim, info.st_mtim};
}

std::optional<FolderStamp> currentStamp(const std::string& hostFolder) {
    struct stat info;
    if (::stat(hostFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return stampOf(info);
}

using Clock = std::chrono::steady_clock;

// How long a stamp just seen at the folder is taken as it stands without asking the host again.
// A change that another program makes within that moment is the blind spot that a clock tick of
// several milliseconds already leaves on kernels that stamp changes once a tick, and like it can
// only hide another spelling of a name (name_index.h). It spares the stat before each of the
// changes that follow a lookup at once: a small copy taking its name (or, on a volume that makes
// no files without a name, its temporary file and the rename).
constexpr auto FreshStamp = std::chrono::milliseconds(1);

// How long a watched folder's index is taken as the folder's after a stat found the path still
// leading to the folder watched. Its events tell every change of its entries, but not that the
// path now leads elsewhere: a folder above it renamed and another put in its place, or another
// file system mounted over it. One stat every so often, not one a lookup, catches those.
constexpr auto WatchTrusted = std::chrono::milliseconds(100);

struct FolderIndex {
    FolderStamp stamp;
    Clock::time_point stampSeen; // when `stamp` was last found to be the folder's
    int watch = -1;              // the inotify watch that keeps it, -1 when checked by stamps
    // Folded name -> every name of the folder that folds to it (almost always one).
    std::unordered_map<std::string, std::vector<HostName>> names;
    // Stem and extension (numberKey) -> the number firstFreeNumberedPath last found free for
    // them. Every number below it was taken then and, until a numbered form of them leaves the
    // index, still is.
    std::unordered_map<std::string, int64_t> lastFreeNumber;

    static std::string numberKey(std::string_view stem, std::string_view ext) {
        return foldNameCase(stem) + '/' + foldNameCase(ext);
    }

    // A name another program (or this one) brought into the folder: of a kind the event does
    // not tell unless it is a folder, though a spelling already known keeps the kind it has.
    void arrived(std::string_view name, bool isFolder) {
        const auto* spellings = spellingsOf(name);
        bool known = spellings != nullptr && std::any_of(spellings->begin(), spellings->end(),
                                                         [&](const HostName& h) { return h.name == name; });
        if (isFolder || !known) {
            add(name, isFolder ? EntryKind::Folder : EntryKind::Unknown);
        }
    }
    void add(std::string_view name, EntryKind kind) {
        auto& spellings = names[foldNameCase(name)];
        auto same = std::find_if(spellings.begin(), spellings.end(),
                                 [&](const HostName& h) { return h.name == name; });
        if (same != spellings.end()) {
            same->kind = kind;
        } else {
            spellings.push_back({std::string(name), kind});
        }
    }
    void remove(std::string_view name) {
        forgetNumbersFreedBy(name);
        auto found = names.find(foldNameCase(name));
        if (found == names.end()) {
            return;
        }
        std::erase_if(found->second, [&](const HostName& h) { return h.name == name; });
        if (found->second.empty()) {
            names.erase(found);
        }
    }
    // A name that leaves the folder gives back its number if it is "<stem> (<n>)<ext>" for any
    // split of it; the temporary names that each copy renames away give back none.
    void forgetNumbersFreedBy(std::string_view name) {
        for (size_t open = name.find(" ("); open != std::string_view::npos && !lastFreeNumber.empty();
             open = name.find(" (", open + 1)) {
            size_t close = open + 2;
            while (close < name.size() && name[close] >= '0' && name[close] <= '9') {
                ++close;
            }
            if (close > open + 2 && close < name.size() && name[close] == ')') {
                lastFreeNumber.erase(numberKey(name.substr(0, open), name.substr(close + 1)));
            }
        }
    }
    const std::vector<HostName>* spellingsOf(std::string_view name) const {
        auto found = names.find(foldNameCase(name));
        return found == names.end() ? nullptr : &found->second;
    }
};

EntryKind kindOf(unsigned char type) {
    return type == DT_REG ? EntryKind::File : type == DT_DIR ? EntryKind::Folder : EntryKind::Unknown;
}

std::atomic<uint64_t> listingCount{0};
std::atomic<uint64_t> indexesBuilt{0};

// The stamp is taken from the open folder before the first entry is read, so a change made
// while the listing runs leaves the index older than the folder, and the next use lists again.
std::unique_ptr<FolderIndex> buildIndex(const std::string& hostFolder) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(hostFolder.c_str()), ::closedir);
    struct stat info;
    if (!folder || ::fstat(::dirfd(folder.get()), &info) != 0) {
        return nullptr;
    }
    countFolderListing();
    auto index = std::make_unique<FolderIndex>();
    index->stamp = stampOf(info);
    index->stampSeen = Clock::now();
    while (const dirent* entry = ::readdir(folder.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            index->add(name, kindOf(entry->d_type));
        }
    }
    return index;
}

// A child made by fork shares the parent's inotify instance: reading it would take the parent's
// events. The child drops the watches it inherited and starts its own instance when it needs one.
std::atomic<bool> forkedSinceWatching{false};

class NameIndexes {
public:
    std::mutex mutex;

    // The index of `hostFolder` as the folder stands now, built when it has none or the folder
    // changed; null when the folder cannot be listed. The mutex must be held.
    FolderIndex* current(const std::string& hostFolder) {
        dropWatchesAfterFork();
        auto found = m_indexes.find(hostFolder);
        if (found != m_indexes.end() && found->second->watch >= 0) {
            readEvents();
            found = m_indexes.find(hostFolder);
            if (found != m_indexes.end() && Clock::now() - found->second->stampSeen < WatchTrusted) {
                return found->second.get();
            }
        }
        auto stamp = currentStamp(hostFolder);
        if (!stamp) {
            forget(hostFolder);
            return nullptr;
        }
        if (found != m_indexes.end() && matches(*found->second, *stamp)) {
            found->second->stampSeen = Clock::now();
            return found->second.get();
        }
        return rebuild(hostFolder);
    }
    // The index of `hostFolder` when its folder is watched: then its events have told every
    // change and it answers for every name without asking the host. The mutex must be held.
    FolderIndex* watched(const std::string& hostFolder) {
        const FolderIndex* known = existing(hostFolder);
        if (known == nullptr || known->watch < 0) {
            return nullptr;
        }
        FolderIndex* index = current(hostFolder);
        return index != nullptr && index->watch >= 0 ? index : nullptr;
    }
    FolderIndex* rebuild(const std::string& hostFolder) {
        forget(hostFolder);
        if (m_indexes.size() >= MaxIndexedFolders) {
            forgetAll();
        }
        // Watched before it is listed, so that no change falls between the two: a change the
        // listing already shows is told again by its event, which changes nothing.
        const int watch = watchFolder(hostFolder);
        auto index = buildIndex(hostFolder);
        if (!index) {
            unwatch(watch);
            return nullptr;
        }
        index->watch = watch;
        indexesBuilt.fetch_add(1, std::memory_order_release);
        return m_indexes.emplace(hostFolder, std::move(index)).first->second.get();
    }
    FolderIndex* existing(const std::string& hostFolder) {
        dropWatchesAfterFork();
        auto found = m_indexes.find(hostFolder);
        return found == m_indexes.end() ? nullptr : found->second.get();
    }
    void forget(const std::string& hostFolder) {
        auto found = m_indexes.find(hostFolder);
        if (found != m_indexes.end()) {
            unwatch(found->second->watch);
            m_indexes.erase(found);
        }
    }

private:
    // A watched index holds whatever its events told, so only the folder's identity is compared.
    static bool matches(const FolderIndex& index, const FolderStamp& stamp) {
        return index.watch >= 0 ? index.stamp.device == stamp.device && index.stamp.inode == stamp.inode
                                : index.stamp == stamp;
    }

    void forgetAll() {
        for (auto& [folder, index] : m_indexes) {
            unwatch(index->watch);
        }
        m_indexes.clear();
    }

    // The watch of a folder on a local file system, -1 for any other or when none can be had.
    int watchFolder(const std::string& hostFolder) {
        struct statfs volume;
        if (::statfs(hostFolder.c_str(), &volume) != 0 ||
            !isLocalKernelVolume(static_cast<int64_t>(volume.f_type))) {
            return -1;
        }
        if (m_events < 0) {
            static const bool forkNoted =
                ::pthread_atfork(nullptr, nullptr, [] { forkedSinceWatching = true; }) == 0;
            m_events = forkNoted ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
            if (m_events < 0) {
                return -1;
            }
        }
        const int watch = ::inotify_add_watch(m_events, hostFolder.c_str(),
                                              IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        // The same folder by another path has the watch already: that index keeps it.
        if (watch < 0 || !m_watched.emplace(watch, hostFolder).second) {
            return -1;
        }
        return watch;
    }
    void unwatch(int watch) {
        if (watch >= 0 && m_watched.erase(watch) != 0) {
            ::inotify_rm_watch(m_events, watch);
        }
    }
    void dropWatchesAfterFork() {
        if (!forkedSinceWatching.exchange(false)) {
            return;
        }
        std::erase_if(m_indexes, [](const auto& entry) { return entry.second->watch >= 0; });
        m_watched.clear();
        if (m_events >= 0) {
            ::close(std::exchange(m_events, -1));
        }
    }

    // Brings the watched indexes up to what their folders' events told since the last look,
    // in the order the changes were made. One read answers all there are as a rule.
    void readEvents() {
        constexpr size_t LargestEvent = sizeof(inotify_event) + NAME_MAX + 1;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_events, buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                apply(*event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            if (static_cast<size_t>(got) + LargestEvent <= sizeof buffer) {
                return;
            }
        }
    }
    void apply(const inotify_event& event) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            // Events were lost: what the indexes hold can no longer be vouched for.
            std::erase_if(m_indexes, [this](const auto& entry) {
                unwatch(entry.second->watch);
                return entry.second->watch >= 0;
            });
            return;
        }
        auto folder = m_watched.find(event.wd);
        if (folder == m_watched.end()) {
            return; // a watch already given up
        }
        auto found = m_indexes.find(folder->second);
        if (found == m_indexes.end() || found->second->watch != event.wd) {
            return;
        }
        FolderIndex& index = *found->second;
        if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) {
            forget(std::string(folder->second));
            return;
        }
        const std::string_view name = event.len > 0 ? std::string_view(event.name) : std::string_view();
        if (name.empty()) {
            return;
        }
        if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
            index.remove(name);
        } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
            index.arrived(name, (event.mask & IN_ISDIR) != 0);
        }
    }

    std::unordered_map<std::string, std::unique_ptr<FolderIndex>> m_indexes;
    int m_events = -1;                              // the inotify instance, made at the first watch
    std::unordered_map<int, std::string> m_watched; // watch -> folder
};

NameIndexes& nameIndexes() {
    static NameIndexes indexes;
    return indexes;
}

std::optional<std::string> lowestSpelling(const FolderIndex& index, std::string_view name) {
    const auto* spellings = index.spellingsOf(name);
    if (spellings == nullptr) {
        return std::nullopt;
    }
    auto lowest = std::min_element(spellings->begin(), spellings->end(),
                                   [](const HostName& a, const HostName& b) { return a.name < b.name; });
    return lowest->name;
}

// Whether `name` names a file in the folder of `index`: the index answers unless the entry is a
// link or of a kind the listing did not tell.
bool namesFile(const std::string& hostFolder, const FolderIndex& index, std::string_view name) {
    const auto* spellings = index.spellingsOf(name);
    if (spellings == nullptr) {
        return false;
    }
    for (const auto& spelling : *spellings) {
        struct stat info;
        if (spelling.kind == EntryKind::File ||
            (spelling.kind == EntryKind::Unknown &&
             ::stat(joinHostPath(hostFolder, spelling.name).c_str(), &info) == 0 && S_ISREG(info.st_mode))) {
            return true;
        }
    }
    return false;
}

} // namespace

void countFolderListing() {
    listingCount.fetch_add(1, std::memory_order_relaxed);
}

std::pair<std::string, std::string> splitHostFolder(std::string_view hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string_view::npos) {
        return {".", std::string(hostPath)};
    }
    return {slash == 0 ? "/" : std::string(hostPath.substr(0, slash)),
            std::string(hostPath.substr(slash + 1))};
}

std::optional<std::string> findNameNoCase(const std::string& hostFolder, std::string_view name,
                                          bool* folderListed) {
    auto& indexes = nameIndexes();
    std::lock_guard lock(indexes.mutex);
    FolderIndex* index = indexes.current(hostFolder);
    if (folderListed != nullptr) {
        *folderListed = index != nullptr;
    }
    return index ? lowestSpelling(*index, name) : std::nullopt;
}

std::optional<bool> watchedFolderHolds(const std::string& hostFolder, std::string_view name) {
    auto& indexes = nameIndexes();
    std::lock_guard lock(indexes.mutex);
    const FolderIndex* index = indexes.watched(hostFolder);
    return index ? std::optional<bool>(index->spellingsOf(name) != nullptr) : std::nullopt;
}

std::optional<uint64_t> indexedFolderDevice(const std::string& hostFolder) {
    auto& indexes = nameIndexes();
    std::lock_guard lock(indexes.mutex);
    const FolderIndex* index = indexes.existing(hostFolder);
    return index ? std::optional<uint64_t>(index->stamp.device) : std::nullopt;
}

uint64_t folderIndexesBuilt() {
    return indexesBuilt.load(std::memory_order_acquire);
}

OwnFolderChange::OwnFolderChange(std::string hostFolder) : m_folder(std::move(hostFolder)) {
    auto& indexes = nameIndexes();
    std::lock_guard lock(indexes.mutex);
    FolderIndex* index = indexes.existing(m_folder);
    if (index == nullptr) {
        return;
    }
    // A watched folder's events tell any change of another program, before ours or after.
    if (index->watch >= 0 || Clock::now() - index->stampSeen < FreshStamp) {
        m_indexed = true;
        return;
    }
    auto stamp = currentStamp(m_folder);
    if (stamp && *stamp == index->stamp) {
        m_indexed = true;
    } else {
        indexes.forget(m_folder);
    }
}

OwnFolderChange::~OwnFolderChange() {
    if (m_indexed) {
        auto& indexes = nameIndexes();
        std::lock_guard lock(indexes.mutex);
        indexes.forget(m_folder);
    }
}

void OwnFolderChange::done(std::string_view added, std::string_view removed, bool addedIsFolder) {
    if (!m_indexed) {
        return;
    }
    m_indexed = false;
    auto& indexes = nameIndexes();
    std::lock_guard lock(indexes.mutex);
    FolderIndex* index = indexes.existing(m_folder);
    std::optional<FolderStamp> stamp;
    if (index != nullptr && index->watch < 0) {
        stamp = currentStamp(m_folder);
    }
    if (index == nullptr || (index->watch < 0 && !stamp)) {
        indexes.forget(m_folder);
        return;
    }
    // On a watched folder the change's own event comes too, and changes nothing then.
    if (!removed.empty()) {
        index->remove(removed);
    }
    if (!added.empty()) {
        index->add(added, addedIsFolder ? EntryKind::Folder : EntryKind::File);
    }
    if (stamp) {
        index->stamp = *stamp;
        index->stampSeen = Clock::now();
    }
}

} // namespace detail

uint64_t folderListingCount() {
    return detail::listingCount.load(std::memory_order_relaxed);
}

std::string firstFreeNumberedPath(std::string_view base, std::string_view ext) {
    auto candidate = [&](int64_t n) {
        return std::string(base) + " (" + std::to_string(n) + ")" + std::string(ext);
    };
    size_t cut = base.find_last_of("\\/");
    auto folder =
        cut == std::string_view::npos ? std::nullopt : detail::locateProgramPath(base.substr(0, cut + 1));
    if (folder && !folder->missing) {
        std::string hostFolder = detail::joinHostPath(folder->root, folder->names);
        std::string stem = hostNameOfProgramName(base.substr(cut + 1));
        std::string hostExt = hostNameOfProgramName(ext);
        auto& indexes = detail::nameIndexes();
        std::lock_guard lock(indexes.mutex);
        if (detail::FolderIndex* index = indexes.current(hostFolder)) {
            int64_t& last = index->lastFreeNumber[detail::FolderIndex::numberKey(stem, hostExt)];
            for (int64_t n = std::max<int64_t>(last, 1);; ++n) {
                if (!detail::namesFile(hostFolder, *index, stem + " (" + std::to_string(n) + ")" + hostExt)) {
                    last = n;
                    return candidate(n);
                }
            }
        }
    }
    // No folder to index (it is missing, or the path is odd): each candidate is tried in turn.
    for (int64_t n = 1;; ++n) {
        if (!fileExists(candidate(n))) {
            return candidate(n);
        }
    }
}

} // namespace platform
