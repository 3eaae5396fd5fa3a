// Many paths kept back to back in blocks of their own: a long playlist's resolved paths cost
// their bytes and twelve bytes each, not a string and a heap block each, and the blocks never
// move, so growing the list never copies what it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sources {

class PackedPaths {
public:
    void reserve(size_t count) { m_places.reserve(count); }
    size_t size() const { return m_places.size(); }
    void add(std::string_view path);
    std::string_view operator[](size_t n) const;

private:
    static constexpr size_t BlockBytes = size_t{1} << 18;
    struct Place {
        uint32_t block;
        uint32_t offset;
        uint32_t length;
    };
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_capacity = 0; // the last block's bytes
    size_t m_used = 0;     // of which taken
    std::vector<Place> m_places;
};

} // namespace sources
