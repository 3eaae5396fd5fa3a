// The bytes one file's tags take in the tag cache's file and in the lists of tags a build
// keeps: little-endian numbers, texts as a u32 byte count and their UTF-8 bytes, and a record of
// tags as u16 bits for the fields present, then the present ones in order: artist, title, album
// (texts), track, disc, year (i32), length in ms (i64), bitrate, sample rate, channels (i32),
// no-tags reason (text).
#pragma once

#include "sources/tag_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace sources {

class TagsWriter {
public:
    template <typename T> void put(T value) {
        auto bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
        for (size_t i = 0; i < sizeof(T); ++i, bits >>= 8) {
            m_out.push_back(static_cast<char>(bits & 0xFF));
        }
    }
    void text(std::string_view text) {
        put<uint32_t>(static_cast<uint32_t>(text.size()));
        m_out += text;
    }
    std::string& out() { return m_out; }

private:
    std::string m_out;
};

// Reads what TagsWriter wrote; a read past the end gives zeros and empty texts, and ok() false.
class TagsReader {
public:
    explicit TagsReader(std::string_view bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    size_t remaining() const { return m_bytes.size() - m_pos; }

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
    std::string text() { return std::string(textView()); }
    std::string_view textView() {
        const auto count = get<uint32_t>();
        return take(count) ? m_bytes.substr(m_pos - count, count) : std::string_view();
    }
    size_t position() const { return m_pos; }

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

void putTags(TagsWriter& out, const TrackTags& tags);
TrackTags getTags(TagsReader& in);
// Passes over one record as getTags reads it, keeping nothing; false when it runs past the end.
bool skipTags(TagsReader& in);

} // namespace sources
