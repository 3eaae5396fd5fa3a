// The tags of every entry of a list being built, by list position, kept packed: one block of
// bytes for the whole list (tags_codec.h), four bytes of place per entry, and each distinct
// no-tags reason once. A long list of files that cannot be opened holds one reason text, not
// one per entry, and a list of tagged files holds their fields without a record of optional
// members each.
#pragma once

#include "sources/tag_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sources {

class TagsList {
public:
    size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    void reserve(size_t count) { m_places.reserve(count); }
    void add(const TrackTags& tags);
    // Appends every entry of `other`, in its order.
    void append(const TagsList& other);
    // Replaces the tags at `n` (< size()); the old ones' bytes stay until the list goes.
    void set(size_t n, const TrackTags& tags);
    // The tags at `n`; none (all fields absent) when `n` is out of range.
    TrackTags at(size_t n) const;

private:
    static constexpr uint32_t NoTags = UINT32_MAX; // a place that holds nothing
    uint32_t pack(const TrackTags& tags);

    std::vector<uint32_t> m_places; // where each entry's record starts in m_bytes
    std::string m_bytes;            // per record: u32 reason number, then the tags without it
    std::vector<std::string> m_reasons{std::string()};
    std::unordered_map<std::string, uint32_t> m_reasonNumbers;
};

} // namespace sources
