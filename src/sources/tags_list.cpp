/*
 * Packs each entry's tags into the list's single byte block and reads them back. pack writes a u32
 * reason number followed by the tags record without its reason. at decodes the record found at an
 * entry's place and restores the reason text from the table. An entry whose fields are all absent
 * takes no bytes.
 */
#include "sources/tags_list.h"

#include "sources/tags_codec.h"

#include <stdexcept>

namespace sources {

uint32_t TagsList::pack(const TrackTags& tags) {
    if (tags == TrackTags{}) {
        return NoTags;
    }
    uint32_t reason = 0;
    if (!tags.noTagsReason.empty()) {
        // Number 0 is the empty text at m_reasons[0], so the first real reason gets 1. A repeated
        // reason finds its existing number and adds nothing.
        const auto [found, added] =
            m_reasonNumbers.try_emplace(tags.noTagsReason, static_cast<uint32_t>(m_reasons.size()));
        if (added) {
            m_reasons.push_back(tags.noTagsReason);
        }
        reason = found->second;
    }
    TagsWriter out;
    out.put<uint32_t>(reason);
    if (reason == 0) {
        putTags(out, tags);
    } else {
        TrackTags withoutReason = tags;
        withoutReason.noTagsReason.clear();
        putTags(out, withoutReason);
    }
    // Every place must stay below NoTags, so that no record can be taken for an entry without
    // tags.
    if (m_bytes.size() + out.out().size() >= NoTags) {
        throw std::length_error("the list's tags outgrew their block");
    }
    const auto place = static_cast<uint32_t>(m_bytes.size());
    m_bytes += out.out();
    return place;
}

void TagsList::add(const TrackTags& tags) {
    m_places.push_back(pack(tags));
}

void TagsList::append(const TagsList& other) {
    m_places.reserve(m_places.size() + other.size());
    for (size_t n = 0; n < other.size(); ++n) {
        // The other list's places index its own block, so each of its records is decoded and
        // packed again here.
        m_places.push_back(other.m_places[n] == NoTags ? NoTags : pack(other.at(n)));
    }
}

void TagsList::set(size_t n, const TrackTags& tags) {
    m_places.at(n) = pack(tags);
}

TrackTags TagsList::at(size_t n) const {
    if (n >= m_places.size() || m_places[n] == NoTags) {
        return {};
    }
    TagsReader in(std::string_view(m_bytes).substr(m_places[n]));
    const auto reason = in.get<uint32_t>();
    TrackTags tags = getTags(in);
    if (reason > 0 && reason < m_reasons.size()) {
        tags.noTagsReason = m_reasons[reason];
    }
    return tags;
}

} // namespace sources
