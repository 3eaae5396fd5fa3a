/*
 * Loads the cache file once into m_loaded and indexes its entries by path, as views into those
 * bytes; the entries' tag records are left undecoded. find decodes a record only on a hit whose
 * stamp matches. store keeps its own tags and a path string of its own. save rewrites the file
 * only after a store: used entries go first, capped at MaxEntries, and unchanged records are
 * copied back byte for byte.
 */
#include "sources/tag_cache.h"

#include "sources/tags_codec.h"

#include "platform/files.h"
#include "store/store_file.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace sources {
namespace {

constexpr char Magic[8] = {'T', 'W', 'T', 'A', 'G', 'S', '\r', '\n'};
constexpr size_t HeaderSize = 24;
// Passed to the whole-file read as its byte limit.
constexpr int64_t MaxFileBytes = int64_t{256} << 20;
// Path length, length, time and the field bits: the least an entry takes.
constexpr size_t MinEntryBytes = 4 + 8 + 8 + 2;

// The payload of a file whose header agrees with it; empty when it does not.
std::string_view sealedPayload(std::string_view bytes) {
    // A file too short for a header or without the magic gives an empty payload.
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
        return {};
    }
    // The 16 bytes after the 8-byte magic hold version (4), payload length (8) and CRC (4), making
    // HeaderSize 24.
    TagsReader header(bytes.substr(sizeof Magic, HeaderSize - sizeof Magic));
    const auto version = header.get<uint32_t>();
    const auto length = header.get<uint64_t>();
    const auto checksum = header.get<uint32_t>();
    const std::string_view payload = bytes.substr(HeaderSize);
    // The version, the length and the CRC must all agree, or nothing of the file is used.
    const bool agrees =
        version == TagCache::Version && length == payload.size() && checksum == store::crc32(payload);
    return agrees ? payload : std::string_view();
}

} // namespace

TagCache::TagCache(const std::string& folder) {
    m_filePath = folder;
    if (!m_filePath.empty() && m_filePath.back() != '\\') {
        m_filePath += '\\';
    }
    m_filePath += FileName;
    load();
}

void TagCache::load() {
    // A read that fails leaves m_loaded empty and the cache empty.
    if (!platform::readWholeFile(m_filePath, m_loaded, MaxFileBytes)) {
        m_loaded.clear();
        return;
    }
    const std::string_view payload = sealedPayload(m_loaded);
    TagsReader in(payload);
    const auto count = in.get<uint32_t>();
    // Each entry takes at least 22 bytes, so a count above remaining/22 cannot be honest and is
    // refused before reserving. With 1,000 bytes left, at most 45 entries fit.
    if (!in.ok() || count > in.remaining() / MinEntryBytes) {
        return;
    }
    // Entries are built apart and taken only when the whole payload parsed, so a damaged file
    // gives an empty cache, not part of one.
    std::unordered_map<std::string_view, Entry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        const std::string_view path = in.textView();
        Entry entry;
        entry.stamp.length = in.get<int64_t>();
        entry.stamp.modifiedTime = in.get<int64_t>();
        const size_t tagsAt = in.position();
        // The tags are only skipped here; their record bytes are kept for find to decode later.
        if (skipTags(in)) {
            entry.loaded = payload.substr(tagsAt, in.position() - tagsAt);
            // A path listed twice keeps its later entry.
            entries.insert_or_assign(path, std::move(entry));
        }
    }
    // A failure anywhere or bytes left after the last entry leave m_entries empty.
    if (in.ok() && in.atEnd()) {
        m_entries = std::move(entries);
    }
}

std::optional<TrackTags> TagCache::find(std::string_view path, const FileStamp& stamp) {
    const auto found = m_entries.find(path);
    // A changed length or time misses, but the entry stays until store replaces it.
    if (found == m_entries.end() || !(found->second.stamp == stamp)) {
        return std::nullopt;
    }
    Entry& entry = found->second;
    // A used entry is kept first when encode has to cut to MaxEntries.
    entry.used = true;
    if (entry.stored) {
        return *entry.stored;
    }
    TagsReader in(entry.loaded);
    return getTags(in);
}

void TagCache::store(const std::string& path, const FileStamp& stamp, const TrackTags& tags) {
    auto found = m_entries.find(path);
    if (found == m_entries.end()) {
        // The key is a view, so its string lives in m_paths, a deque whose elements never move as
        // it grows.
        found = m_entries.emplace(m_paths.emplace_back(path), Entry{}).first;
    }
    // Replaces stamp and tags alike, drops the loaded record and counts the entry as used.
    found->second = Entry{stamp, {}, std::make_unique<TrackTags>(tags), true};
    m_changed = true;
}

std::string TagCache::encode() const {
    std::vector<const std::pair<const std::string_view, Entry>*> kept;
    // Two passes, used entries first and then the rest, stop adding at MaxEntries. With 200,001
    // used entries, one used entry and all unused ones are dropped.
    for (const bool used : {true, false}) {
        for (const auto& entry : m_entries) {
            if (entry.second.used == used && kept.size() < MaxEntries) {
                kept.push_back(&entry);
            }
        }
    }
    TagsWriter payload;
    payload.put<uint32_t>(static_cast<uint32_t>(kept.size()));
    for (const auto* entry : kept) {
        payload.text(entry->first);
        payload.put<int64_t>(entry->second.stamp.length);
        payload.put<int64_t>(entry->second.stamp.modifiedTime);
        if (entry->second.stored) {
            putTags(payload, *entry->second.stored);
        } else {
            // An entry never stored this session writes its loaded record back unchanged.
            payload.out() += entry->second.loaded;
        }
    }
    TagsWriter file;
    file.out().assign(Magic, sizeof Magic);
    file.put<uint32_t>(Version);
    file.put<uint64_t>(payload.out().size());
    file.put<uint32_t>(store::crc32(payload.out()));
    return file.out() + payload.out();
}

bool TagCache::save() {
    // Nothing stored means nothing to write, which still counts as success.
    if (!m_changed) {
        return true;
    }
    if (!platform::writeFileAtomically(m_filePath, encode())) {
        return false;
    }
    // The flag is cleared only after a good write, so a failed save is tried again by the next
    // call.
    m_changed = false;
    return true;
}

} // namespace sources
