#include "sources/packed_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Paths come back as they went in across the blocks' edges, a path longer than a block and
// empty ones among them (the first too).
TEST(PackedPaths, EveryPathComesBackWhole) {
    std::vector<std::string> paths{std::string()};
    for (int i = 0; i < 20'000; ++i) {
        paths.push_back("D:\\Музыка\\Исполнитель " + std::to_string(i % 300) + "\\" + std::to_string(i) +
                        ".mp3");
    }
    paths.insert(paths.begin() + 7'000, std::string(300'000, 'x'));
    paths.insert(paths.begin() + 11'000, std::string());
    sources::PackedPaths packed;
    for (const std::string& path : paths) {
        packed.add(path);
    }
    ASSERT_EQ(packed.size(), paths.size());
    for (size_t n = 0; n < paths.size(); ++n) {
        ASSERT_EQ(packed[n], paths[n]) << n;
    }
}

} // namespace
