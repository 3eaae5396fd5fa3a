// Little-endian numbers in a byte string, as the program's own files hold them: the item store's
// file and the tag cache. Writing appends; reading walks a view and, once it would run past the
// end, gives zeros and empty views and stays failed, so a damaged file is told by ok() at the
// end instead of by a check at every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace store {

template <typename T> void putLittleEndian(std::string& out, T value) {
    auto bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    for (size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(bits & 0xFF));
        bits >>= 8;
    }
}

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::string_view bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    size_t position() const { return m_pos; }
    void fail() { m_ok = false; }

    template <typename T> T get() {
        if (!take(sizeof(T))) {
            return T{};
        }
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            bits |= uint64_t{static_cast<unsigned char>(m_bytes[m_pos - sizeof(T) + i])} << 8 * i;
        }
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
    }
    std::string_view bytes(size_t count) {
        return take(count) ? m_bytes.substr(m_pos - count, count) : std::string_view();
    }
    // A count of records of at least `recordBytes` each, refused when the rest cannot hold them.
    size_t count(size_t recordBytes) {
        const auto value = get<uint32_t>();
        if (value > remaining() / recordBytes) {
            fail();
            return 0;
        }
        return value;
    }

private:
    bool take(size_t count) {
        if (!m_ok || count > remaining()) {
            m_ok = false;
            return false;
        }
        m_pos += count;
        return true;
    }

    std::string_view m_bytes;
    size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace store
