#include "sources/tags_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sources::TrackTags;

// Every kind of tags comes back as it went in, in its place, whether it is stored once, set
// again or shares its reason with other entries.
TEST(TagsList, KeepsEachEntrysTagsInItsPlace) {
    const std::vector<TrackTags> kinds = {
        {.artist = "Кино",
         .title = "Звезда по имени Солнце",
         .album = "",
         .track = 7,
         .disc = 1,
         .year = 1989,
         .lengthMs = 225'400,
         .bitrate = 320,
         .sampleRate = 44'100,
         .channels = 2},
        {},
        {.noTagsReason = "файл не открывается: нет такого файла"},
        {.lengthMs = 0},
        {.noTagsReason = "формат не распознан"},
        {.noTagsReason = "файл не открывается: нет такого файла"},
        {.title = std::string(300, 'x'), .year = -1},
    };
    sources::TagsList list;
    for (const TrackTags& tags : kinds) {
        list.add(tags);
    }
    ASSERT_EQ(list.size(), kinds.size());
    for (size_t n = 0; n < kinds.size(); ++n) {
        EXPECT_EQ(list.at(n), kinds[n]) << n;
    }
    list.set(1, kinds[0]);
    list.set(0, {});
    EXPECT_EQ(list.at(0), TrackTags{});
    EXPECT_EQ(list.at(1), kinds[0]);
    EXPECT_EQ(list.at(2), kinds[2]);
    EXPECT_EQ(list.at(kinds.size()), TrackTags{});
}

} // namespace
