// Runs of many files into one folder: the destination names are looked up without listing the
// folder for each file, which would make the run's cost grow with the square of the files.
#include "copy/copy_run.h"

#include "copy_fixture.h"

#include "platform/files.h"
#include "platform/name_index.h"
#include "support/lock_holder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using copytest::CopyFixture;

struct ManyFilesRunTest : CopyFixture {
    // `count` one-byte sources in "in", each planned as "D:\out\<dest name>".
    void addFiles(int count, const std::function<std::string(int)>& destName) {
        for (int i = 0; i < count; ++i) {
            std::string name = "t" + std::to_string(i) + ".mp3";
            drive.writeFile("in/" + name, "x");
            addEntry("D:\\in\\" + name, "D:\\out\\" + destName(i));
        }
    }
    size_t filesIn(const char* folder) const {
        auto entries = std::filesystem::directory_iterator(drive.hostPath(folder));
        return static_cast<size_t>(std::distance(entries, std::filesystem::directory_iterator()));
    }
    static size_t openDescriptors() { return filesInHost("/proc/self/fd"); }
    static size_t filesInHost(const std::string& folder) {
        auto entries = std::filesystem::directory_iterator(folder);
        return static_cast<size_t>(std::distance(entries, std::filesystem::directory_iterator()));
    }
};

// The small files of a plain copy are copied ahead of their turn. What another program does to
// a source after that is what the run copies: a file rewritten lands as it is at its turn, one
// held open at its turn fails, one removed is not found. An abort leaves only the files put in
// place before it, and no run leaves a file open.
TEST_F(ManyFilesRunTest, SourcesChangedAfterTheirCopyAheadAreCopiedAsTheyStand) {
    addFiles(40, [](int i) { return "T" + std::to_string(i) + ".mp3"; });
    // The name indexes' watch of folders stays open for the process: made before counting.
    ASSERT_FALSE(platform::fileExists("D:\\in\\none.mp3"));
    const size_t descriptors = openDescriptors();
    std::optional<testsupport::LockHolder> holder;
    whenLogEndsWith("  Копирование -> $D/out/T1.mp3 ...", [&] {
        // The copies of the entries after it are made meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        drive.writeFile("in/t10.mp3", "rewritten");
        holder.emplace(drive.hostPath("in/t12.mp3"));
        std::filesystem::remove(drive.hostPath("in/t14.mp3"));
    });
    copy::CopyRun({copy::TransferSystemCopy, copy::ExistRename, false, "D:\\out"}, listDb, run, display);
    ASSERT_TRUE(holder && holder->locked());
    holder.reset();
    EXPECT_EQ(drive.readFile("out/T10.mp3"), "rewritten");
    EXPECT_FALSE(drive.exists("out/T12.mp3"));
    EXPECT_FALSE(drive.exists("out/T14.mp3"));
    EXPECT_EQ(drive.readFile("out/T39.mp3"), "x");
    EXPECT_EQ(run.CopiedCount, 38);
    EXPECT_EQ(run.FailedCount, 1);
    EXPECT_EQ(run.NotFoundCount, 1);
    EXPECT_EQ(filesIn("out"), 38u);
    EXPECT_EQ(openDescriptors(), descriptors);

    std::filesystem::remove_all(drive.hostPath("out"));
    whenLogEndsWith("  Копирование -> $D/out/T3.mp3 ...", [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        copy::requestCancel(shell);
    });
    copy::CopyRun({copy::TransferSystemCopy, copy::ExistRename, false, "D:\\out"}, listDb, run, display);
    EXPECT_EQ(filesIn("out"), 3u) << "T0 to T2; T3 stopped at its progress";
    EXPECT_EQ(openDescriptors(), descriptors);
}

// 2,000 files into one folder list it a few times in all, not once or more per file, in each mode.
TEST_F(ManyFilesRunTest, FolderListingsDoNotGrowWithTheFiles) {
    addFiles(2000, [](int i) { return "T" + std::to_string(i) + ".MP3"; });
    for (auto mode : {copy::TransferOwnCopy, copy::TransferSystemCopy}) {
        std::filesystem::remove_all(drive.hostPath("out"));
        uint64_t before = platform::folderListingCount();
        copy::CopyRun({mode, copy::ExistRename, false, "D:\\out"}, listDb, run, display);
        EXPECT_LE(platform::folderListingCount() - before, 10u) << mode;
        EXPECT_EQ(run.CopiedCount, 2000) << mode;
        EXPECT_EQ(filesIn("out"), 2000u) << mode;
    }
}

// Many files planned under one name get the numbers 1, 2, ... in turn, without a listing per
// number tried.
TEST_F(ManyFilesRunTest, NumberedNamesDoNotRescanTheFolder) {
    addFiles(300, [](int) { return std::string("Song.mp3"); });
    uint64_t before = platform::folderListingCount();
    copy::CopyRun({copy::TransferSystemCopy, copy::ExistRename, false, "D:\\out"}, listDb, run, display);
    EXPECT_LE(platform::folderListingCount() - before, 10u);
    EXPECT_EQ(run.CopiedCount, 300);
    EXPECT_TRUE(drive.exists("out/Song.mp3"));
    EXPECT_TRUE(drive.exists("out/Song (299).mp3"));
    EXPECT_EQ(filesIn("out"), 300u);
}

} // namespace
