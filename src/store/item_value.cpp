// The compact parts of items: link arrays, the shared folder parts of texts, and the value an
// item keeps in its own 24 bytes.
#include "store/item_store.h"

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

// A text block: the length of the rest, the prefix number when the text has a shared folder
// part, then the rest's bytes. Read and written through memcpy, so it needs no alignment.
constexpr size_t lengthBytes = sizeof(uint32_t);
constexpr size_t prefixBytes = sizeof(uint32_t);

uint32_t readWord(const char* at) {
    uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void writeWord(char* at, uint32_t word) {
    std::memcpy(at, &word, sizeof word);
}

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

uint32_t TextPrefixes::take(std::string_view prefix) {
    if (auto found = m_ids.find(prefix); found != m_ids.end()) {
        ++m_entries[found->second].users;
        return found->second;
    }
    const bool reused = !m_freeIds.empty();
    const uint32_t id = reused ? m_freeIds.back() : static_cast<uint32_t>(m_entries.size());
    if (!reused) {
        m_entries.emplace_back();
    }
    const std::string& key = m_ids.emplace(std::string(prefix), id).first->first;
    if (reused) {
        m_freeIds.pop_back();
    }
    m_entries[id] = {&key, 1};
    return id;
}

void TextPrefixes::release(uint32_t id) {
    Entry& entry = m_entries[id];
    if (--entry.users > 0) {
        return;
    }
    m_ids.erase(m_ids.find(*entry.text));
    entry.text = nullptr;
    m_freeIds.push_back(id);
}

Item::Item(Item&& other) noexcept
    : kind(other.kind), m_valueKind(std::exchange(other.m_valueKind, StoreValue::Kind::Empty)),
      m_prefixed(std::exchange(other.m_prefixed, false)), generation(other.generation),
      m_payload(std::exchange(other.m_payload, Payload{0})), body(std::move(other.body)) {}

Item& Item::operator=(Item&& other) noexcept {
    if (this != &other) {
        freeTextBlock();
        kind = other.kind;
        m_valueKind = std::exchange(other.m_valueKind, StoreValue::Kind::Empty);
        m_prefixed = std::exchange(other.m_prefixed, false);
        generation = other.generation;
        m_payload = std::exchange(other.m_payload, Payload{0});
        body = std::move(other.body);
    }
    return *this;
}

Item::~Item() {
    freeTextBlock();
}

void Item::freeTextBlock() {
    if (m_valueKind == StoreValue::Kind::Text) {
        delete[] m_payload.text;
        m_payload.bits = 0;
    }
}

std::pair<std::string_view, std::string_view> Item::textParts(const TextPrefixes& prefixes) const {
    if (m_valueKind != StoreValue::Kind::Text || m_payload.text == nullptr) {
        return {};
    }
    const char* block = m_payload.text;
    const size_t header = lengthBytes + (m_prefixed ? prefixBytes : 0);
    std::string_view rest(block + header, readWord(block));
    return {m_prefixed ? prefixes.text(readWord(block + lengthBytes)) : std::string_view(), rest};
}

StoreValue Item::value(const TextPrefixes& prefixes) const {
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
    auto [head, rest] = textParts(prefixes);
    std::string text;
    text.reserve(head.size() + rest.size());
    text.append(head).append(rest);
    return StoreValue::fromText(std::move(text));
}

void Item::setValue(TextPrefixes& prefixes, const StoreValue& value) {
    if (const auto* text = std::get_if<std::string>(&value.data())) {
        setText(prefixes, *text);
        return;
    }
    clearValue(prefixes);
    m_valueKind = value.kind();
    m_payload.bits = std::visit(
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

void Item::setText(TextPrefixes& prefixes, std::string_view text) {
    // The new block is made before the old one goes: `text` may lie in the old block, and a
    // prefix that both use must not be dropped in between.
    const size_t cut = lastSeparator(text);
    const bool prefixed = cut != std::string_view::npos && cut >= minPrefixCut;
    const std::string_view rest = prefixed ? text.substr(cut + 1) : text;
    if (rest.size() > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("text too long for the store");
    }
    std::unique_ptr<char[]> block;
    if (!text.empty()) {
        const size_t header = lengthBytes + (prefixed ? prefixBytes : 0);
        block = std::make_unique_for_overwrite<char[]>(header + rest.size());
        writeWord(block.get(), static_cast<uint32_t>(rest.size()));
        std::memcpy(block.get() + header, rest.data(), rest.size());
        if (prefixed) {
            writeWord(block.get() + lengthBytes, prefixes.take(text.substr(0, cut + 1)));
        }
    }
    clearValue(prefixes);
    m_valueKind = StoreValue::Kind::Text;
    m_prefixed = prefixed;
    m_payload.text = block.release();
}

void Item::clearValue(TextPrefixes& prefixes) {
    if (m_valueKind == StoreValue::Kind::Text && m_prefixed) {
        prefixes.release(readWord(m_payload.text + lengthBytes));
    }
    freeTextBlock();
    m_valueKind = StoreValue::Kind::Empty;
    m_prefixed = false;
    m_payload.bits = 0;
}

} // namespace store
