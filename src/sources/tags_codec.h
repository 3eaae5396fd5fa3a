// The bytes one file's tags take in the tag cache's file and in the lists of tags a build
// keeps: little-endian numbers, texts as a u32 byte count and their UTF-8 bytes, and a record of
// tags as u16 bits for the fields present, then the present ones in order: artist, title, album
// (texts), track, disc, year (i32), length in ms (i64), bitrate, sample rate, channels (i32),
// no-tags reason (text).
#pragma once

#include "sources/tag_reader.h"
#include "store/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sources {

class TagsWriter {
public:
    template <typename T> void put(T value) { store::putLittleEndian(m_out, value); }
    void text(std::string_view text) {
        put<uint32_t>(static_cast<uint32_t>(text.size()));
        m_out += text;
    }
    std::string& out() { return m_out; }

private:
    std::string m_out;
};

// Reads what TagsWriter wrote; a read past the end gives zeros and empty texts, and ok() false.
class TagsReader : public store::LittleEndianReader {
public:
    using LittleEndianReader::LittleEndianReader;
    std::string text() { return std::string(textView()); }
    std::string_view textView() { return bytes(get<uint32_t>()); }
};

void putTags(TagsWriter& out, const TrackTags& tags);
TrackTags getTags(TagsReader& in);
// Passes over one record as getTags reads it, keeping nothing; false when it runs past the end.
bool skipTags(TagsReader& in);

} // namespace sources
