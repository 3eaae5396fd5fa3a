// The compact parts of items: link arrays, and the value an item keeps in its own 16 bytes (its
// text in the store's text area, text_area.cpp), set, cleared and compacted through the store.
#include "store/item_store.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace store {
namespace {

// A text's folder part is shared when its last separator lies at this position or later;
// shorter parts would cost the table more than they save.
constexpr size_t minPrefixCut = 8;

// A text's block holds the prefix number first when the text has a shared folder part, then the
// rest's bytes. Read and written through memcpy, so blocks need no alignment.
constexpr size_t prefixBytes = sizeof(uint32_t);

// The position of the last '/' or '\\', or npos. A plain loop: find_last_of looks each byte up
// in its set with a call, which made setting a text half again as slow.
size_t lastSeparator(std::string_view text) {
    for (size_t at = text.size(); at-- > 0;) {
        if (text[at] == '/' || text[at] == '\\') {
            return at;
        }
    }
    return std::string_view::npos;
}

} // namespace

LinkArray::LinkArray(LinkArray&& other) noexcept
    : m_links(std::move(other.m_links)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

LinkArray& LinkArray::operator=(LinkArray&& other) noexcept {
    m_links = std::move(other.m_links);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    return *this;
}

void LinkArray::reserve(size_t count) {
    if (count <= m_capacity) {
        return;
    }
    if (count > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("too many links");
    }
    auto links = std::make_unique<Link[]>(count);
    std::copy(begin(), end(), links.get());
    m_links = std::move(links);
    m_capacity = static_cast<uint32_t>(count);
}

void LinkArray::pushBack(Link link) {
    if (m_size == m_capacity) {
        reserve(m_capacity == 0 ? 4 : size_t{m_capacity} * 2);
    }
    m_links[m_size++] = link;
}

std::pair<std::string_view, std::string_view> Item::textParts(const FdbStore& store) const {
    if (m_valueKind != StoreValue::Kind::Text || !(m_textFlags & Stored)) {
        return {};
    }
    const TextPlace& place = m_payload.text;
    const bool prefixed = m_textFlags & Prefixed;
    const char* block;
    size_t length;
    if (m_textFlags & OwnBlock) {
        block = store.texts.ownBlock(place);
        length = place.where;
    } else {
        block = store.texts.chunkBlock(place);
        length = TextArea::chunkLength(place);
    }
    const std::string_view rest(block + (prefixed ? prefixBytes : 0), length);
    return {prefixed ? store.prefixes.text(readWord(block)) : std::string_view(), rest};
}

StoreValue Item::value(const FdbStore& store) const {
    using Kind = StoreValue::Kind;
    const uint64_t bits = m_payload.bits;
    switch (m_valueKind) {
    case Kind::Empty:
        return {};
    case Kind::Bool:
        return StoreValue::fromBool(bits != 0);
    case Kind::Int8:
        return StoreValue::fromInt8(static_cast<int8_t>(bits));
    case Kind::UInt8:
        return StoreValue::fromUInt8(static_cast<uint8_t>(bits));
    case Kind::Int16:
        return StoreValue::fromInt16(static_cast<int16_t>(bits));
    case Kind::UInt16:
        return StoreValue::fromUInt16(static_cast<uint16_t>(bits));
    case Kind::Int32:
        return StoreValue::fromInt32(static_cast<int32_t>(bits));
    case Kind::UInt32:
        return StoreValue::fromUInt32(static_cast<uint32_t>(bits));
    case Kind::Int64:
        return StoreValue::fromInt64(static_cast<int64_t>(bits));
    case Kind::UInt64:
        return StoreValue::fromUInt64(bits);
    case Kind::Text:
        break;
    }
    auto [head, rest] = textParts(store);
    std::string text;
    text.reserve(head.size() + rest.size());
    text.append(head).append(rest);
    return StoreValue::fromText(std::move(text));
}

void FdbStore::setValue(int number, const StoreValue& value) {
    if (carriesBody(items[number].kind)) {
        return;
    }
    if (const auto* text = std::get_if<std::string>(&value.data())) {
        setText(number, *text);
        return;
    }
    clearValue(number);
    Item& item = items[number];
    item.m_valueKind = value.kind();
    item.m_payload.bits = std::visit(
        [](const auto& data) -> uint64_t {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_integral_v<T>) {
                return static_cast<uint64_t>(data);
            } else {
                return 0;
            }
        },
        value.data());
}

void FdbStore::setText(int number, std::string_view text) {
    if (carriesBody(items[number].kind)) {
        return;
    }
    // The new block is written before the old one goes: `text` may lie in the old block, and a
    // prefix that both use must not be dropped in between. Adding a block never moves others.
    const size_t cut = lastSeparator(text);
    const bool prefixed = cut != std::string_view::npos && cut >= minPrefixCut;
    const std::string_view rest = prefixed ? text.substr(cut + 1) : text;
    const size_t header = prefixed ? prefixBytes : 0;
    TextPlace place;
    uint8_t flags = 0;
    const size_t chunksBefore = texts.chunkCount();
    if (!text.empty()) {
        char* at;
        if (rest.size() <= TextArea::longestInChunk) {
            at = texts.addToChunk(header + rest.size(), place, rest.size());
            flags = Item::Stored;
        } else {
            at = texts.addOwnBlock(header + rest.size(), place, rest.size());
            flags = Item::Stored | Item::OwnBlock;
        }
        std::memcpy(at + header, rest.data(), rest.size());
        if (prefixed) {
            writeWord(at, prefixes.take(text.substr(0, cut + 1)));
            flags |= Item::Prefixed;
        }
    }
    Item& item = items[number];
    dropText(item);
    item.m_valueKind = StoreValue::Kind::Text;
    item.m_textFlags = flags;
    item.m_payload.text = place;
    // Rather than grow while a good share of the area is free, the area is compacted; only
    // after the write, so that `text` is read before any block moves. Giving texts up never
    // compacts: deleting many items would slide the rest again and again.
    if (texts.chunkCount() > chunksBefore && texts.wasteful()) {
        compactTexts();
    }
}

void FdbStore::clearValue(int number) {
    dropText(items[number]);
}

void FdbStore::dropText(Item& item) {
    if (carriesBody(item.kind)) {
        return; // its eight bytes point to its body
    }
    if (item.m_valueKind == StoreValue::Kind::Text && (item.m_textFlags & Item::Stored)) {
        const TextPlace& place = item.m_payload.text;
        const bool prefixed = item.m_textFlags & Item::Prefixed;
        if (item.m_textFlags & Item::OwnBlock) {
            if (prefixed) {
                prefixes.release(readWord(texts.ownBlock(place)));
            }
            texts.dropOwnBlock(place);
        } else {
            if (prefixed) {
                prefixes.release(readWord(texts.chunkBlock(place)));
            }
            texts.dropFromChunk(place, (prefixed ? prefixBytes : 0) + TextArea::chunkLength(place));
        }
    }
    item.m_valueKind = StoreValue::Kind::Empty;
    item.m_textFlags = 0;
    item.m_payload.bits = 0;
}

void FdbStore::compactTexts() {
    auto& chunks = texts.m_chunks;
    auto inChunk = [](const Item& item) {
        return item.m_valueKind == StoreValue::Kind::Text && (item.m_textFlags & Item::Stored) &&
               !(item.m_textFlags & Item::OwnBlock);
    };
    // The numbers of the items whose texts lie in chunks, grouped by chunk: counted first, so
    // that the groups take four bytes a text and are made at their size.
    std::vector<uint32_t> groupStart(chunks.size() + 1, 0);
    for (const Item& item : items) {
        if (inChunk(item)) {
            ++groupStart[item.m_payload.text.block + 1];
        }
    }
    for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
        groupStart[chunk + 1] += groupStart[chunk];
    }
    std::vector<uint32_t> numbers(groupStart.back());
    {
        std::vector<uint32_t> next(groupStart.begin(), groupStart.end() - 1);
        for (size_t number = 1; number < items.size(); ++number) {
            if (inChunk(items[number])) {
                numbers[next[items[number].m_payload.text.block]++] = static_cast<uint32_t>(number);
            }
        }
    }

    // Chunk by chunk, in the order of their blocks, each block moves to the write position, which
    // never passes the block being read: a block fits in its own chunk at any offset before its
    // own, so moving on to the next chunk never overtakes it. Blocks only move towards the start.
    constexpr unsigned numberBits = 24;
    static_assert(maxItemCount <= int32_t{1} << numberBits);
    std::vector<uint64_t> group; // offset << numberBits | number
    size_t into = 0;
    uint32_t intoUsed = 0;
    for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
        group.clear();
        for (uint32_t at = groupStart[chunk]; at < groupStart[chunk + 1]; ++at) {
            const uint32_t offset = items[numbers[at]].m_payload.text.where & (TextArea::largestChunk - 1);
            group.push_back(uint64_t{offset} << numberBits | numbers[at]);
        }
        // Texts written in item order lie in it already.
        if (!std::is_sorted(group.begin(), group.end())) {
            std::sort(group.begin(), group.end());
        }
        for (uint64_t entry : group) {
            Item& item = items[entry & ((uint64_t{1} << numberBits) - 1)];
            TextPlace& place = item.m_payload.text;
            const size_t length = TextArea::chunkLength(place);
            const auto size = static_cast<uint32_t>(
                TextArea::roundedSize(((item.m_textFlags & Item::Prefixed) ? prefixBytes : 0) + length));
            while (chunks[into].capacity - intoUsed < size) {
                chunks[into].used = intoUsed;
                ++into;
                intoUsed = 0;
            }
            char* from = texts.chunkBlock(place);
            char* target = chunks[into].bytes.get() + intoUsed;
            if (target != from) {
                std::memmove(target, from, size);
            }
            place = {static_cast<uint32_t>(into),
                     intoUsed | static_cast<uint32_t>(length << TextArea::offsetBits)};
            intoUsed += size;
        }
    }
    size_t kept = 0;
    texts.m_blockBytes = 0;
    if (!chunks.empty()) {
        chunks[into].used = intoUsed;
        kept = intoUsed > 0 ? into + 1 : into;
        for (size_t n = 0; n < kept; ++n) {
            texts.m_blockBytes += chunks[n].used;
        }
    }
    chunks.resize(kept);
    texts.forgetFreeBlocks();
}

} // namespace store
