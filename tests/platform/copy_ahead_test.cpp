#include "platform/copy_ahead.h"
#include "platform/last_error.h"
#include "transfer_fixture.h"

namespace transfertest {
namespace {

// A copy made ahead of its turn lands only for the very source it was made from, unchanged
// since; a source changed meanwhile is copied as it stands at the turn, and one held by another
// program fails as it would have. Nothing else is ever left in the folder, and the turn reports
// the progress of one chunk, 0 and then the whole length.
TEST_F(TransferTest, CopyMadeAheadLandsOnlyForTheUnchangedSource) {
    const struct timespec later = {SourceTime.tv_sec + 60, 0};
    struct Case {
        const char* what;
        std::function<void(TempDrive&)> meanwhile;
        const char* landed; // nullptr: the copy fails
    };
    const Case cases[] = {
        {"unchanged", [](TempDrive&) {}, "old data"},
        {"rewritten in place, the same length",
         [&](TempDrive& d) {
             d.writeFile("Music/a.mp3", "new data");
             setModified(d.hostPath("Music/a.mp3"), later);
         },
         "new data"},
        {"replaced by another file",
         [](TempDrive& d) {
             d.writeFile("Music/b.mp3", "another");
             fs::rename(d.hostPath("Music/b.mp3"), d.hostPath("Music/a.mp3"));
         },
         "another"},
        {"grown", [](TempDrive& d) { std::ofstream(d.hostPath("Music/a.mp3"), std::ios::app) << "++"; },
         "old data++"},
        {"removed", [](TempDrive& d) { fs::remove(d.hostPath("Music/a.mp3")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive('E');
        drive.writeFile("Music/a.mp3", "old data");
        setModified(drive.hostPath("Music/a.mp3"), SourceTime);
        drive.makeFolder("Out");
        platform::CopyAhead ahead = platform::copyAhead("E:\\Music\\a.mp3", drive.hostPath("Out"));
        ASSERT_TRUE(ahead);
        EXPECT_TRUE(fs::is_empty(drive.hostPath("Out"))) << "nothing stands in the folder before its turn";
        c.meanwhile(drive);
        ProgressLog progress;
        const bool copied =
            platform::systemCopy("E:\\Music\\a.mp3", "E:\\Out\\a.mp3", progress.routine(), nullptr,
                                 platform::ExistingFile::Keep, {}, {}, std::move(ahead));
        ASSERT_EQ(copied, c.landed != nullptr);
        if (copied) {
            EXPECT_EQ(snapshot(drive.hostPath("Out")),
                      (std::map<std::string, std::string>{{"a.mp3", c.landed}}));
            const auto length = static_cast<int64_t>(std::string(c.landed).size());
            EXPECT_EQ(progress.calls,
                      (std::vector<std::pair<int64_t, int64_t>>{{length, 0}, {length, length}}));
            EXPECT_EQ(modified(drive.hostPath("Out/a.mp3")).tv_sec,
                      modified(drive.hostPath("Music/a.mp3")).tv_sec);
        } else {
            EXPECT_TRUE(fs::is_empty(drive.hostPath("Out")));
        }
    }
}

// At its turn the source is locked as any copy's open locks it: held by another program, or
// the turn cancelled, the copy fails and leaves nothing; not made at all where it is too long.
TEST_F(TransferTest, CopyMadeAheadIsRefusedAsAnyCopyIs) {
    d.writeFile("small.mp3", "small");
    d.makeFolder("Out");
    {
        platform::CopyAhead ahead = platform::copyAhead("D:\\small.mp3", d.hostPath("Out"));
        ASSERT_TRUE(ahead);
        LockHolder holder(d.hostPath("small.mp3"));
        ASSERT_TRUE(holder.locked());
        EXPECT_FALSE(platform::systemCopy("D:\\small.mp3", "D:\\Out\\small.mp3", {}, nullptr,
                                          platform::ExistingFile::Keep, {}, {}, std::move(ahead)));
        EXPECT_EQ(platform::lastError(), platform::FileError::InUse);
    }
    {
        platform::CopyAhead ahead = platform::copyAhead("D:\\small.mp3", d.hostPath("Out"));
        ASSERT_TRUE(ahead);
        cancelCell = 1;
        EXPECT_FALSE(platform::systemCopy("D:\\small.mp3", "D:\\Out\\small.mp3", {}, &cancelCell,
                                          platform::ExistingFile::Keep, {}, {}, std::move(ahead)));
        cancelCell = 0;
    }
    EXPECT_TRUE(fs::is_empty(d.hostPath("Out")));
    EXPECT_FALSE(platform::copyAhead("D:\\song.mp3", d.hostPath("Out"))) << "3 MiB: longer than one chunk";
}

} // namespace
} // namespace transfertest
