// The area that holds the texts' bytes: chunks of the store's own, freed places kept by size for
// the next text of that size, and texts too long for a chunk in blocks of their own.
#include "store/item_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace store {

char* TextArea::addToChunk(size_t size, TextPlace& place, size_t length) {
    size = roundedSize(size);
    const size_t units = size / blockUnit;
    if (units < m_freeBySize.size() && m_freeBySize[units] != noBlock) {
        const uint32_t at = m_freeBySize[units];
        char* block = freeBlock(at);
        m_freeBySize[units] = readWord(block);
        m_deadBytes -= size;
        place.block = at >> unitBits;
        place.where = (at & ((1u << unitBits) - 1)) * blockUnit | static_cast<uint32_t>(length << offsetBits);
        return block;
    }
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < size) {
        // Chunks start small, so that a store of a few texts stays small, and double up to
        // the largest size; a block never spans two chunks.
        size_t capacity =
            m_chunks.empty() ? smallestChunk : std::min<size_t>(m_chunks.back().capacity * 2, largestChunk);
        while (capacity < size) {
            capacity *= 2;
        }
        if (m_chunks.size() >= mostChunks) {
            throw std::length_error("too many texts for the store");
        }
        m_chunks.push_back(
            {std::make_unique_for_overwrite<char[]>(capacity), 0, static_cast<uint32_t>(capacity)});
    }
    Chunk& chunk = m_chunks.back();
    place.block = static_cast<uint32_t>(m_chunks.size() - 1);
    place.where = chunk.used | static_cast<uint32_t>(length << offsetBits);
    char* block = chunk.bytes.get() + chunk.used;
    chunk.used += static_cast<uint32_t>(size);
    m_blockBytes += size;
    return block;
}

void TextArea::dropFromChunk(const TextPlace& place, size_t size) {
    size = roundedSize(size);
    if (m_blockBytes - m_deadBytes == size) {
        // The last text: the area gives all its room back.
        m_chunks.clear();
        forgetFreeBlocks();
        m_blockBytes = 0;
        return;
    }
    const uint32_t offset = place.where & (largestChunk - 1);
    Chunk& chunk = m_chunks[place.block];
    if (place.block + 1 == m_chunks.size() && offset + size == chunk.used) {
        chunk.used = offset; // a text replaced right after it was written leaves no gap
        m_blockBytes -= size;
        return;
    }
    const size_t units = size / blockUnit;
    if (units >= m_freeBySize.size()) {
        m_freeBySize.resize(units + 1, noBlock);
    }
    writeWord(chunk.bytes.get() + offset, m_freeBySize[units]);
    m_freeBySize[units] = place.block << unitBits | offset / blockUnit;
    m_deadBytes += size;
}

void TextArea::forgetFreeBlocks() {
    m_freeBySize.clear();
    m_freeBySize.shrink_to_fit();
    m_deadBytes = 0;
}

char* TextArea::addOwnBlock(size_t size, TextPlace& place, size_t length) {
    if (length > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("text too long for the store");
    }
    auto block = std::make_unique_for_overwrite<char[]>(size);
    char* at = block.get();
    if (!m_freeOwn.empty()) {
        place.block = m_freeOwn.back();
        m_own[place.block] = std::move(block);
        m_freeOwn.pop_back();
    } else {
        place.block = static_cast<uint32_t>(m_own.size());
        m_own.push_back(std::move(block));
    }
    place.where = static_cast<uint32_t>(length);
    return at;
}

void TextArea::dropOwnBlock(const TextPlace& place) {
    m_own[place.block].reset();
    m_freeOwn.push_back(place.block);
}

bool TextArea::wasteful() const {
    // Sliding moves every live byte, so it waits until the free ones are a good share of the
    // area (and more than the smallest chunk).
    return m_deadBytes >= smallestChunk && m_deadBytes * 4 > m_blockBytes;
}

} // namespace store
