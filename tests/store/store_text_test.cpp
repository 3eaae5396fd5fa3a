// Texts in the store keep their exact bytes however they are held: whole, or as a folder part
// shared with other texts plus the rest. A shared part goes when its last text does.
#include "store/item_store.h"
#include "store/store_file.h"
#include "store/track_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

using namespace store;

namespace {

class StoreTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        fdb_dbStart(h);
        fdb_dbCreateDefault(h, 0);
    }
    int text(const std::string& value) {
        int number = fdb_GetFirstFree(h);
        EXPECT_LE(fdb_New(h, number, fdbkind::Text), 0);
        EXPECT_LE(fdb_sSet(h, number, value), 0);
        return number;
    }
    StoreValue valueOf(int item) {
        StoreValue value;
        EXPECT_LE(fdb_vGet(h, item, value, 0), 0);
        return value;
    }
    size_t sharedParts() const { return h.store->prefixes.size(); }

    TfdbHandle h;
};

// Texts on both sides of every rule: none, too early or several separators, a folder part
// and rest of 255 bytes and more, Cyrillic in both parts, a text that ends at its separator.
const std::string sampleTexts[] = {
    "",
    "no separator at all",
    "a/b\\c.mp3",
    "1234567/x",
    "12345678/x",
    "/home/user/Music/Artist 1/Album 2/01 Song.mp3",
    "/home/user/Music/Artist 1/Album 2/02 Song.mp3",
    "/home/user/Music/Artist 1/Album 2/",
    "D:\\Сборник\\00042 Артист - Песня.mp3",
    "D:\\Сборник\\Ёлка/и\\всё.mp3",
    "/long/" + std::string(300, 'x') + "/" + std::string(260, 'z') + " Ярослав.mp3",
    std::string(300, 'y'),
};
// "12345678/", the album folder, "D:\Сборник\", "D:\Сборник\Ёлка/и\" and the long folder.
constexpr size_t sampleSharedParts = 5;

TEST_F(StoreTextTest, TextsReadBackExactlyAndSurviveTheFile) {
    std::vector<int> items;
    for (const std::string& sample : sampleTexts) {
        items.push_back(text(sample));
    }
    EXPECT_EQ(sharedParts(), sampleSharedParts);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(valueOf(items[i]), StoreValue::fromText(sampleTexts[i])) << i;
    }

    const std::string file = encodeStore(*h.store);
    TfdbHandle loaded;
    fdb_dbStart(loaded);
    ASSERT_EQ(decodeStore(file, *loaded.store), fdbcode::Ok);
    h = std::move(loaded);
    EXPECT_EQ(sharedParts(), sampleSharedParts);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(valueOf(items[i]), StoreValue::fromText(sampleTexts[i])) << i;
    }
    EXPECT_EQ(encodeStore(*h.store), file);
}

// A folder part stays while any text uses it, through replacements by texts of the same part,
// by other values and by deletion; once its last text is gone it goes, and it comes back whole.
TEST_F(StoreTextTest, SharedPartsGoWithTheirLastText) {
    const std::string album = "/music/Артист/Album/";
    int first = text(album + "1.mp3");
    int second = text(album + "2.mp3");
    EXPECT_EQ(sharedParts(), 1u);

    EXPECT_LE(fdb_sSet(h, first, album + "3.mp3"), 0);
    EXPECT_EQ(valueOf(first), StoreValue::fromText(album + "3.mp3"));
    EXPECT_LE(fdb_vSet(h, first, StoreValue::fromInt32(-7), -1), 0);
    EXPECT_EQ(valueOf(first), StoreValue::fromInt32(-7));
    EXPECT_EQ(sharedParts(), 1u);
    EXPECT_LE(fdb_DeleteEx(h, second, fdbDeleteAll), 0);
    EXPECT_EQ(sharedParts(), 0u);

    int again = text(album + "4.mp3");
    EXPECT_EQ(valueOf(again), StoreValue::fromText(album + "4.mp3"));
    EXPECT_EQ(sharedParts(), 1u);
    EXPECT_LE(fdb_sSet(h, again, ""), 0);
    EXPECT_EQ(valueOf(again), StoreValue::fromText(""));
    EXPECT_EQ(sharedParts(), 0u);
}

// Texts replaced over and over by texts of other lengths leave dead space in the store's text
// area, which is taken back by reuse or by sliding the live texts together: the area stays near
// the size of what it holds, and every text reads back exactly, also through the file.
TEST_F(StoreTextTest, ReplacedTextsReadBackAfterTheirAreaIsCompacted) {
    auto textFor = [](int item, int round) {
        const std::string n = std::to_string(item) + "." + std::to_string(round);
        switch (item % 5) {
        case 0:
            return "/home/user/Music/Артист " + std::to_string(item % 7) + "/" + n +
                   std::string(round % 9, 'x');
        case 1:
            return "Desc " + n + std::string((item * round) % 40, 'y');
        case 2:
            return std::string(round % 3 == 0 ? 0 : round % 2 + 1, 'z'); // "", "z", "zz"
        case 3:
            return "D:\\Сборник\\" + std::string(round % 4, 'w'); // only the folder part at times
        default:
            return round % 4 == 1 ? n + std::string(20000, 'L') : "short " + n; // now and then its own block
        }
    };
    std::vector<int> items;
    for (int i = 0; i < 2000; ++i) {
        items.push_back(text(textFor(i, 0)));
    }
    size_t mostBlockBytes = 0;
    for (int round = 1; round <= 12; ++round) {
        for (int i = 0; i < 2000; ++i) {
            // A quarter of the items are deleted and made again, which frees their blocks whole.
            if (i % 4 == round % 4) {
                EXPECT_LE(fdb_DeleteEx(h, items[i], fdbDeleteAll), 0);
                items[i] = text(textFor(i, round));
            } else {
                EXPECT_LE(fdb_sSet(h, items[i], textFor(i, round)), 0);
            }
        }
        mostBlockBytes = std::max(mostBlockBytes, h.store->texts.blockBytes());
    }
    size_t liveBytes = 0;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(valueOf(items[i]), StoreValue::fromText(textFor(i, 12))) << i;
        liveBytes += textFor(i, 12).size();
    }
    EXPECT_LT(mostBlockBytes, 2 * liveBytes);

    const std::string file = encodeStore(*h.store);
    TfdbHandle loaded;
    fdb_dbStart(loaded);
    ASSERT_EQ(decodeStore(file, *loaded.store), fdbcode::Ok);
    EXPECT_EQ(encodeStore(*loaded.store), file);
    for (int i = 0; i < 2000; ++i) {
        TfdbHandle& source = i % 2 == 0 ? h : loaded;
        StoreValue value;
        EXPECT_LE(fdb_vGet(source, items[i], value, 0), 0);
        EXPECT_EQ(value, StoreValue::fromText(textFor(i, 12))) << i;
    }

    // With its last text gone the area gives all its room back.
    for (int item : items) {
        EXPECT_LE(fdb_DeleteEx(h, item, fdbDeleteAll), 0);
    }
    EXPECT_EQ(h.store->texts.blockBytes(), 0u);
    EXPECT_EQ(sharedParts(), 0u);
}

// Rebuilding or emptying the track list releases the folder parts of its entries, so the table
// is as large after the second fill as after the first.
TEST(StoreTextTrackListTest, RebuildingTheListDoesNotGrowTheTable) {
    TfdbObject listDb;
    createTrackListLayout(listDb);
    auto fill = [&] {
        for (int i = 0; i < 40; ++i) {
            std::string n = std::to_string(i);
            appendTrackEntry(listDb, {"/home/user/Music/Album " + std::to_string(i % 4) + "/" + n + ".mp3",
                                      "D:\\Сборник\\" + n + ".mp3", "Song " + n, 1000 + i, 60});
        }
    };
    const auto& prefixes = listDb.Handle.store->prefixes;
    fill();
    EXPECT_EQ(prefixes.size(), 5u);
    rebuildTrackList(listDb);
    EXPECT_EQ(prefixes.size(), 0u);
    fill();
    EXPECT_EQ(prefixes.size(), 5u);
    TrackEntry entry;
    ASSERT_TRUE(readTrackEntry(listDb, 39, entry));
    EXPECT_EQ(entry.OrigFileName, "/home/user/Music/Album 3/39.mp3");
    EXPECT_EQ(entry.FileName, "D:\\Сборник\\39.mp3");
    std::vector<int> everyPosition(40);
    std::iota(everyPosition.begin(), everyPosition.end(), 0);
    EXPECT_EQ(removeTrackEntries(listDb, everyPosition), 0);
    EXPECT_EQ(prefixes.size(), 0u);
}

// The table of shared parts against a plain map, through takes and releases in a random order
// that grow it, empty it and fill it again, so that removals meet entries that had to probe past
// others: every part keeps its number and its text while it is used.
TEST(TextPrefixesTest, TakesAndReleasesMatchAPlainMap) {
    TextPrefixes prefixes;
    std::map<std::string, std::pair<uint32_t, int>> expected; // part -> number, users
    std::mt19937 random(11);
    for (int step = 0; step < 60000; ++step) {
        const bool emptying = step / 15000 == 1;
        const std::string part = "/Music/Artist " + std::to_string(random() % 3000) + "/";
        auto found = expected.find(part);
        if (found != expected.end() && (emptying || random() % 3 == 0)) {
            prefixes.release(found->second.first);
            if (--found->second.second == 0) {
                expected.erase(found);
            }
        } else if (!emptying) {
            const uint32_t id = prefixes.take(part);
            auto [entry, added] = expected.try_emplace(part, id, 0);
            EXPECT_EQ(entry->second.first, id) << part;
            ++entry->second.second;
        }
        if (step % 1000 == 999) {
            ASSERT_EQ(prefixes.size(), expected.size()) << step;
            for (const auto& [text, numberAndUsers] : expected) {
                ASSERT_EQ(prefixes.text(numberAndUsers.first), text) << step;
            }
        }
    }
}

} // namespace
