#include "platform/files.h"
#include "platform/name_index.h"
#include "platform/transfer.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::TempDrive;
namespace fs = std::filesystem;

// Names found without regard to case, hits and misses alike, come from one listing of the folder.
TEST(NameIndexTest, LookupsInOneFolderListItOnce) {
    TempDrive d;
    for (int i = 0; i < 200; ++i) {
        d.writeFile("Music/Track " + std::to_string(i) + ".mp3", "x");
    }
    uint64_t before = platform::folderListingCount();
    for (int i = 0; i < 200; ++i) {
        std::string name = "D:\\Music\\TRACK " + std::to_string(i);
        EXPECT_TRUE(platform::fileExists(name + ".MP3")) << name;
        EXPECT_FALSE(platform::fileExists(name + ".ogg")) << name;
    }
    EXPECT_EQ(platform::folderListingCount() - before, 1u);
}

// What other programs do to a folder after it was indexed is seen at the next lookup.
TEST(NameIndexTest, ChangesByOthersAreSeen) {
    struct Case {
        const char* what;
        std::function<void(const TempDrive&)> change;
        const char* lookedUp;
        bool exists;
    };
    const Case cases[] = {
        {"file added", [](const TempDrive& d) { d.writeFile("Music/New.MP3"); }, "D:\\Music\\new.mp3", true},
        {"file removed", [](const TempDrive& d) { fs::remove(d.hostPath("Music/Old.mp3")); },
         "D:\\Music\\OLD.MP3", false},
        {"file renamed, new name",
         [](const TempDrive& d) { fs::rename(d.hostPath("Music/Old.mp3"), d.hostPath("Music/Other.mp3")); },
         "D:\\Music\\OTHER.mp3", true},
        {"file renamed, old name",
         [](const TempDrive& d) { fs::rename(d.hostPath("Music/Old.mp3"), d.hostPath("Music/Other.mp3")); },
         "D:\\Music\\OLD.mp3", false},
        {"folder replaced by another of that name",
         [](const TempDrive& d) {
             fs::rename(d.hostPath("Music"), d.hostPath("Gone"));
             d.writeFile("Music/Fresh.mp3");
         },
         "D:\\Music\\FRESH.mp3", true},
    };
    for (const auto& c : cases) {
        TempDrive d;
        d.writeFile("Music/Old.mp3");
        ASSERT_FALSE(platform::fileExists("D:\\Music\\NEW.mp3")); // builds the index
        ASSERT_FALSE(platform::fileExists("D:\\Music\\fresh.MP3"));
        c.change(d);
        EXPECT_EQ(platform::fileExists(c.lookedUp), c.exists) << c.what;
    }
}

// A file another program saves in the folder while a copy is written there is seen after the
// copy took its name: the copy's own change does not pass for the only one. And a child process
// that looks names up (and so reads what the kernel told of the folder) takes none of it from
// its parent.
TEST(NameIndexTest, ChangesBesideOwnChangesAndInChildrenAreSeen) {
    TempDrive d;
    d.writeFile("src.mp3", "data");
    d.writeFile("Out/Old.mp3");
    ASSERT_FALSE(platform::fileExists("D:\\Out\\SAVED.mp3")); // builds the index
    auto saveBeside = [&d](int64_t, int64_t transferred) {
        if (transferred > 0) {
            d.writeFile("Out/Saved.MP3");
        }
        return platform::CopyProgressAnswer::Continue;
    };
    ASSERT_TRUE(platform::systemCopy("D:\\src.mp3", "D:\\Out\\Copy.mp3", saveBeside, nullptr));
    EXPECT_TRUE(platform::fileExists("D:\\Out\\saved.mp3"));

    d.writeFile("Out/Before Child.MP3");
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(platform::fileExists("D:\\Out\\other.mp3") ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(platform::fileExists("D:\\Out\\before child.mp3"));
}

// The program's own creates, renames and deletes keep the index current: lookups see them and
// the folder is not listed again.
TEST(NameIndexTest, OwnChangesKeepTheIndexCurrent) {
    TempDrive d;
    d.writeFile("src.mp3", "data");
    d.writeFile("Out/Old.mp3", "old");
    ASSERT_FALSE(platform::fileExists("D:\\Out\\COPY.MP3")); // indexes both folders
    ASSERT_FALSE(platform::fileExists("D:\\MISSING.mp3"));
    uint64_t before = platform::folderListingCount();

    ASSERT_TRUE(platform::systemCopy("D:\\src.mp3", "D:\\Out\\Copy.mp3", {}, nullptr));
    EXPECT_TRUE(platform::fileExists("D:\\Out\\COPY.MP3"));
    ASSERT_EQ(platform::systemMove("D:\\Out\\Copy.mp3", "D:\\Out\\Moved.mp3"), platform::MoveResult::Moved);
    EXPECT_FALSE(platform::fileExists("D:\\Out\\COPY.MP3"));
    EXPECT_TRUE(platform::fileExists("D:\\Out\\MOVED.mp3"));
    ASSERT_TRUE(platform::deleteFile("D:\\Out\\old.MP3"));
    EXPECT_FALSE(platform::fileExists("D:\\Out\\OLD.mp3"));
    ASSERT_TRUE(platform::forceFolders("D:\\Out\\Sub"));
    EXPECT_TRUE(platform::folderExists("D:\\Out\\SUB"));
    // A copy that fails leaves no partial file behind in the index either.
    EXPECT_FALSE(platform::systemCopy("D:\\missing.mp3", "D:\\Out\\Never.mp3", {}, nullptr));
    EXPECT_FALSE(platform::fileExists("D:\\Out\\NEVER.mp3"));

    EXPECT_EQ(platform::folderListingCount() - before, 0u);
    EXPECT_EQ(d.readFile("Out/Moved.mp3"), "data");
    EXPECT_FALSE(d.exists("Out/Old.mp3"));
}

// Numbered names skip files of any spelling and links to files, but not folders.
TEST(NameIndexTest, FirstFreeNumberedPath) {
    TempDrive d;
    d.writeFile("Song.mp3");
    d.writeFile("target.mp3");
    fs::create_symlink(d.hostPath("target.mp3"), d.hostPath("SONG (1).Mp3"));
    d.makeFolder("Song (2).mp3");
    d.writeFile("Other/x.mp3");
    d.writeFile("Other/X (1).MP3");
    d.writeFile("Other/x (2).mp3");
    EXPECT_EQ(platform::firstFreeNumberedPath("D:\\Song", ".mp3"), "D:\\Song (2).mp3");
    EXPECT_EQ(platform::firstFreeNumberedPath("D:\\Other\\x", ".mp3"), "D:\\Other\\x (3).mp3");
    EXPECT_EQ(platform::firstFreeNumberedPath("D:\\Missing\\x", ".mp3"), "D:\\Missing\\x (1).mp3");
}

// A name numbered again and again goes on from the last number it took, and a number that the
// program's own delete gives back is found again.
TEST(NameIndexTest, NumberedNamesGoOnAndTakeBackFreedNumbers) {
    TempDrive d;
    d.writeFile("In/a.mp3", "a");
    d.writeFile("Out/a.mp3", "a");
    for (int expected = 1; expected <= 5; ++expected) {
        const std::string free = platform::firstFreeNumberedPath("D:\\Out\\a", ".mp3");
        ASSERT_EQ(free, "D:\\Out\\a (" + std::to_string(expected) + ").mp3");
        // Asked again before the name is written, the same number is still the free one.
        ASSERT_EQ(platform::firstFreeNumberedPath("D:\\Out\\a", ".mp3"), free);
        ASSERT_TRUE(platform::systemCopy("D:\\In\\a.mp3", free, {}, nullptr));
    }
    ASSERT_TRUE(platform::deleteFile("D:\\Out\\A (2).MP3"));
    EXPECT_EQ(platform::firstFreeNumberedPath("D:\\Out\\a", ".mp3"), "D:\\Out\\a (2).mp3");
    d.writeFile("Out/a (2).mp3", "by another program");
    EXPECT_EQ(platform::firstFreeNumberedPath("D:\\Out\\a", ".mp3"), "D:\\Out\\a (6).mp3");
}

} // namespace
