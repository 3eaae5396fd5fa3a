/*
 * Each path's bytes are copied into the last block, and its block, offset and length are recorded,
 * so operator[] returns a view straight into the block.
 */
#include "sources/packed_paths.h"

#include <algorithm>
#include <cstring>

namespace sources {

void PackedPaths::add(std::string_view path) {
    // The first path, or one longer than the last block's free room, opens a new block; that room
    // stays unused. A 300,000-byte path gets a block of exactly 300,000 bytes, since BlockBytes is
    // 262,144.
    if (m_blocks.empty() || path.size() > m_capacity - m_used) {
        // A path longer than a block gets a block of its own.
        m_capacity = std::max(BlockBytes, path.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
        m_used = 0;
    }
    std::memcpy(m_blocks.back().get() + m_used, path.data(), path.size());
    m_places.push_back({static_cast<uint32_t>(m_blocks.size() - 1), static_cast<uint32_t>(m_used),
                        static_cast<uint32_t>(path.size())});
    m_used += path.size();
}

std::string_view PackedPaths::operator[](size_t n) const {
    const Place& place = m_places[n];
    return {m_blocks[place.block].get() + place.offset, place.length};
}

} // namespace sources
