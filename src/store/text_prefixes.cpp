// The shared folder parts of texts (TextPrefixes): one block per part, found through a table of
// numbers with linear probing, whose removals shift the following entries back instead of
// leaving markers, so a table that lists are rebuilt into never fills with them.
#include "store/item_store.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace store {

uint32_t TextPrefixes::hashOf(std::string_view text) {
    return static_cast<uint32_t>(std::hash<std::string_view>{}(text));
}

TextPrefixes::Header TextPrefixes::header(uint32_t id) const {
    Header head;
    std::memcpy(&head, m_blocks[id].get(), sizeof head);
    return head;
}

std::string_view TextPrefixes::text(uint32_t id) const {
    return {m_blocks[id].get() + sizeof(Header), header(id).length};
}

size_t TextPrefixes::slotOf(std::string_view prefix, uint32_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        if (m_slots[at] == noSlot) {
            return at;
        }
        const uint32_t id = m_slots[at] - 1;
        const Header head = header(id);
        if (head.hash == hash && head.length == prefix.size() &&
            std::memcmp(m_blocks[id].get() + sizeof(Header), prefix.data(), prefix.size()) == 0) {
            return at;
        }
    }
}

void TextPrefixes::grow() {
    std::vector<uint32_t> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, noSlot);
    const size_t mask = m_slots.size() - 1;
    for (uint32_t slot : old) {
        if (slot != noSlot) {
            size_t at = header(slot - 1).hash & mask;
            while (m_slots[at] != noSlot) {
                at = (at + 1) & mask;
            }
            m_slots[at] = slot;
        }
    }
}

uint32_t TextPrefixes::take(std::string_view prefix) {
    if (prefix.size() > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("prefix too long");
    }
    if ((m_live + 1) * 2 > m_slots.size()) {
        grow();
    }
    const uint32_t hash = hashOf(prefix);
    const size_t at = slotOf(prefix, hash);
    if (m_slots[at] != noSlot) {
        char* block = m_blocks[m_slots[at] - 1].get();
        Header head;
        std::memcpy(&head, block, sizeof head);
        ++head.users;
        std::memcpy(block, &head, sizeof head);
        return m_slots[at] - 1;
    }
    uint32_t id;
    if (m_freeIds.empty()) {
        id = static_cast<uint32_t>(m_blocks.size());
        m_blocks.emplace_back();
    } else {
        id = m_freeIds.back();
        m_freeIds.pop_back();
    }
    auto block = std::make_unique_for_overwrite<char[]>(sizeof(Header) + prefix.size());
    const Header head{1, static_cast<uint32_t>(prefix.size()), hash};
    std::memcpy(block.get(), &head, sizeof head);
    std::memcpy(block.get() + sizeof head, prefix.data(), prefix.size());
    m_blocks[id] = std::move(block);
    m_slots[at] = id + 1;
    ++m_live;
    return id;
}

void TextPrefixes::release(uint32_t id) {
    char* block = m_blocks[id].get();
    Header head;
    std::memcpy(&head, block, sizeof head);
    if (--head.users > 0) {
        std::memcpy(block, &head, sizeof head);
        return;
    }
    const size_t mask = m_slots.size() - 1;
    size_t hole = head.hash & mask;
    while (m_slots[hole] != id + 1) {
        hole = (hole + 1) & mask;
    }
    // Each entry after the hole, up to the next free place, moves into it when the hole lies
    // between the entry's home place and its place now (going round the table's end).
    for (size_t next = (hole + 1) & mask; m_slots[next] != noSlot; next = (next + 1) & mask) {
        const size_t home = header(m_slots[next] - 1).hash & mask;
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = noSlot;
    m_blocks[id].reset();
    m_freeIds.push_back(id);
    --m_live;
}

} // namespace store
