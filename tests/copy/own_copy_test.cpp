// The program's own chunked copy: complete copies, interruptions, failures, and what each
// leaves on the disk.
#include "copy/own_copy.h"

#include "copy_fixture.h"

#include "platform/drives.h"
#include "platform/files.h"
#include "support/fat_image.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>

namespace {

using copytest::CopyFixture;
using testsupport::filesUnder;
using testsupport::patternBytes;

using OwnCopyTest = CopyFixture;
using Files = std::vector<std::string>;

// Whole copies chunk by chunk, an existing destination replaced; the file bar after each chunk.
TEST_F(OwnCopyTest, CopiesEverySizeCompletely) {
    struct Case {
        size_t size;
        const char* oldDest; // nullptr: no destination before
        std::vector<int> fileBar;
    } cases[] = {
        {0, nullptr, {}},
        {0, "old content", {}},
        {131072, nullptr, {1000}},
        {131073, "a longer old content than the new one is not left at the end", {999, 1000}},
        {400000, nullptr, {327, 655, 983, 1000}},
    };
    shell.WorkActive = true;
    drive.makeFolder("out");
    for (const Case& c : cases) {
        std::string bytes = patternBytes(c.size, static_cast<unsigned>(c.size));
        drive.writeFile("src/a.mp3", bytes);
        if (c.oldDest != nullptr) {
            drive.writeFile("out/a.mp3", std::string(c.oldDest) + patternBytes(c.size + 7));
        }
        view.filePositions.clear();
        run.TotalBytes = static_cast<int64_t>(c.size);
        EXPECT_EQ(copy::OwnCopy("D:\\src\\a.mp3", "D:\\out\\a.mp3", run, display), copy::OwnCopyResult::Done)
            << c.size;
        EXPECT_EQ(drive.readFile("out/a.mp3"), bytes) << c.size;
        EXPECT_EQ(view.filePositions, c.fileBar) << c.size;
        EXPECT_TRUE(view.log.empty());
        EXPECT_EQ(filesUnder(drive, "out"), Files{"a.mp3"});
        ASSERT_EQ(::unlink(drive.hostPath("out/a.mp3").c_str()), 0);
    }
}

// A source that another open holds: code 1 and nothing created.
TEST_F(OwnCopyTest, LockedSourceCreatesNothing) {
    shell.WorkActive = true;
    drive.writeFile("src/a.mp3", "data");
    drive.makeFolder("out");
    platform::FileHandle holder = platform::openFileExclusive("D:\\src\\a.mp3");
    ASSERT_NE(holder, platform::InvalidFile);
    EXPECT_EQ(copy::OwnCopy("D:\\src\\a.mp3", "D:\\out\\a.mp3", run, display),
              copy::OwnCopyResult::SourceError);
    platform::closeFile(holder);
    EXPECT_EQ(filesUnder(drive, "out"), Files{});
    EXPECT_EQ(copy::OwnCopy("D:\\src\\missing.mp3", "D:\\out\\a.mp3", run, display),
              copy::OwnCopyResult::SourceError);
    EXPECT_EQ(filesUnder(drive, "out"), Files{});
}

// A destination that is the source itself (the same text, another spelling, a hard link) is
// refused with the destination code and the file stays whole.
TEST_F(OwnCopyTest, CopyOntoItselfIsRefused) {
    shell.WorkActive = true;
    std::string bytes = patternBytes(300000);
    drive.writeFile("Music/Song.mp3", bytes);
    ASSERT_EQ(::link(drive.hostPath("Music/Song.mp3").c_str(), drive.hostPath("Music/Link.mp3").c_str()), 0);
    for (const char* dest : {"D:\\Music\\Song.mp3", "D:\\MUSIC\\song.MP3", "D:\\Music\\Link.mp3"}) {
        EXPECT_EQ(copy::OwnCopy("D:\\Music\\Song.mp3", dest, run, display), copy::OwnCopyResult::DestError)
            << dest;
        EXPECT_EQ(drive.readFile("Music/Song.mp3"), bytes) << dest;
    }
    EXPECT_EQ(filesUnder(drive, "Music"), (Files{"Link.mp3", "Song.mp3"}));
}

// Skip and cancel stop before the next chunk: no partial file, an existing destination as it
// was, row 134 with the destination, both bars back to 0, an empty line. The bars go back to 0
// also when the click comes within the clock reading of the step's own update of the bar.
TEST_F(OwnCopyTest, InterruptionLeavesDestinationAsItWas) {
    for (bool sameReading : {false, true}) {
        for (bool cancel : {false, true}) {
            shell.WorkActive = true;
            run.FileGoOn = true;
            view.log.clear();
            clock.step = 1;
            drive.writeFile("src/a.mp3", patternBytes(400000));
            drive.writeFile("out/a.mp3", "old");
            view.onProcessMessages = [&] {
                if (cancel) {
                    copy::requestCancel(shell);
                } else {
                    copy::Button5Click(run);
                }
                if (sameReading) {
                    clock.now -= clock.step; // the clock stands at the reading just taken
                    clock.step = 0;
                }
            };
            EXPECT_EQ(copy::OwnCopy("D:\\src\\a.mp3", "D:\\out\\a.mp3", run, display),
                      copy::OwnCopyResult::Interrupted);
            EXPECT_EQ(view.log, onHost(Files{"Копирование файла \"$D/out/a.mp3\" перервано.", ""})) << cancel;
            EXPECT_EQ(view.overallPositions.back(), 0) << sameReading;
            EXPECT_EQ(view.filePositions.back(), 0) << sameReading;
            EXPECT_EQ(drive.readFile("out/a.mp3"), "old");
            EXPECT_EQ(filesUnder(drive, "out"), Files{"a.mp3"});
        }
    }
    clock.step = 1;
}

// A source that ends before its length (it shrank during the copy) fails and leaves no copy; it
// used to end as a complete copy of fewer bytes.
TEST_F(OwnCopyTest, SourceThatShrinksFails) {
    shell.WorkActive = true;
    drive.writeFile("src/a.mp3", patternBytes(400000));
    drive.writeFile("out/old.mp3", "old");
    view.onProcessMessages = [&] { ASSERT_EQ(::truncate(drive.hostPath("src/a.mp3").c_str(), 200000), 0); };
    EXPECT_EQ(copy::OwnCopy("D:\\src\\a.mp3", "D:\\out\\a.mp3", run, display),
              copy::OwnCopyResult::SourceEnded);
    EXPECT_EQ(copy::OwnCopy("D:\\src\\a.mp3", "D:\\out\\old.mp3", run, display), copy::OwnCopyResult::Done);
    drive.writeFile("src/b.mp3", patternBytes(400000));
    view.onProcessMessages = [&] { ASSERT_EQ(::truncate(drive.hostPath("src/b.mp3").c_str(), 1000), 0); };
    EXPECT_EQ(copy::OwnCopy("D:\\src\\b.mp3", "D:\\out\\old.mp3", run, display),
              copy::OwnCopyResult::SourceEnded);
    EXPECT_EQ(drive.readFile("out/old.mp3"), patternBytes(200000));
    EXPECT_EQ(filesUnder(drive, "out"), Files{"old.mp3"});
}

// A source with more data than the length it reports is copied to the end of its data: a file of
// /proc that reports 0 bytes, and a file that grows while it is copied. Both used to be cut at
// the reported length, and the cut copy counted as a success.
TEST_F(OwnCopyTest, SourceLongerThanItsLengthIsCopiedWhole) {
    shell.WorkActive = true;
    testsupport::SavedDriveTable savedTable;
    platform::mountDrive('P', "/proc");
    std::ifstream in("/proc/version", std::ios::binary);
    const std::string version{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(version.empty());
    drive.makeFolder("out");
    EXPECT_EQ(copy::OwnCopy("P:\\version", "D:\\out\\version.txt", run, display), copy::OwnCopyResult::Done);
    EXPECT_EQ(drive.readFile("out/version.txt"), version);

    const std::string start = patternBytes(300000), tail = patternBytes(200000, 2);
    drive.writeFile("src/a.mp3", start);
    bool grown = false;
    view.onProcessMessages = [&] {
        if (!std::exchange(grown, true)) {
            std::ofstream(drive.hostPath("src/a.mp3"), std::ios::app | std::ios::binary) << tail;
        }
    };
    EXPECT_EQ(copy::OwnCopy("D:\\src\\a.mp3", "D:\\out\\a.mp3", run, display), copy::OwnCopyResult::Done);
    EXPECT_TRUE(grown);
    EXPECT_TRUE(drive.readFile("out/a.mp3") == start + tail)
        << "the copy holds what the source had at its end";
}

// Onto a FUSE volume, which takes no copy from another file system so the data goes by read and
// write: the same steps with the bar after each, and a cancel that lands within one step.
TEST_F(OwnCopyTest, ReadAndWriteRouteKeepsStepsAndCancel) {
    testsupport::SavedDriveTable savedTable;
    testsupport::FatImage stick;
    if (!stick.mounted()) {
        GTEST_SKIP() << stick.whyNotMounted();
    }
    platform::mountDrive('F', stick.mountFolder());
    const std::string bytes = patternBytes(400000, 3);
    drive.writeFile("src/a.mp3", bytes);
    run.TotalBytes = 400000;
    for (bool cancel : {false, true}) {
        shell.WorkActive = true;
        view.filePositions.clear();
        view.onProcessMessages = [&] {
            if (cancel) {
                copy::requestCancel(shell);
            }
        };
        EXPECT_EQ(copy::OwnCopy("D:\\src\\a.mp3", "F:\\a.mp3", run, display),
                  cancel ? copy::OwnCopyResult::Interrupted : copy::OwnCopyResult::Done);
        const std::vector<int> steps =
            cancel ? std::vector<int>{327, 0} : std::vector<int>{327, 655, 983, 1000};
        EXPECT_EQ(view.filePositions, steps) << cancel;
        std::ifstream copied(stick.mountFolder() + "/a.mp3", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(copied), {}) == bytes) << cancel;
    }
}

// A disk that takes fewer bytes than were read (here a file-size limit) is a write error,
// leaves no partial file and an existing destination as it was.
TEST_F(OwnCopyTest, ShortWriteFails) {
    drive.writeFile("src/a.mp3", patternBytes(400000));
    drive.writeFile("out/b.mp3", "old");
    auto answer = testsupport::runWithFileSizeLimit(200000, [&] {
        shell.WorkActive = true;
        const auto outcome = [&](const char* dest) {
            return copy::OwnCopy("D:\\src\\a.mp3", dest, run, display) == copy::OwnCopyResult::WriteError
                       ? std::string("write error")
                       : std::string("other");
        };
        return outcome("D:\\out\\a.mp3") + ", " + outcome("D:\\out\\b.mp3");
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "write error, write error");
    EXPECT_EQ(drive.readFile("out/b.mp3"), "old");
    EXPECT_EQ(filesUnder(drive, "out"), Files{"b.mp3"});
}

// Over 4 GiB in 131072-byte chunks (a sparse source; the copy writes it all, so it is slow).
TEST_F(OwnCopyTest, DISABLED_FileOver4GiB) {
    const int64_t size = (int64_t{4} << 30) + 131073;
    drive.makeFolder("src");
    {
        int fd = ::open(drive.hostPath("src/big.mp3").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "tail", 4, size - 4), 4);
        ::close(fd);
    }
    drive.makeFolder("out");
    shell.WorkActive = true;
    run.TotalBytes = size;
    EXPECT_EQ(copy::OwnCopy("D:\\src\\big.mp3", "D:\\out\\big.mp3", run, display), copy::OwnCopyResult::Done);
    int fd = ::open(drive.hostPath("out/big.mp3").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char tail[4] = {};
    EXPECT_EQ(::lseek(fd, 0, SEEK_END), size);
    EXPECT_EQ(::pread(fd, tail, 4, size - 4), 4);
    ::close(fd);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

} // namespace
