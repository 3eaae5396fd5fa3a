// The memory a long list costs: a playlist of 100,000 entries read (with tags), named and
// marked for the preview, counted by this program's own operator new. Each figure is the
// bytes the allocator handed out for it (malloc_usable_size, so rounding counts), divided by
// the entries: what the built list keeps, and the most held at any moment while it was built.
// Not a timing: the bounds hold on any machine.
#include "plan/preview.h"
#include "store/track_list.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <malloc.h>

// This program's operator new takes its blocks from malloc, so its operator delete frees them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void* counted(void* block) {
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const int64_t now = liveBytes += static_cast<int64_t>(::malloc_usable_size(block));
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void uncounted(void* block) noexcept {
    if (block != nullptr) {
        liveBytes -= static_cast<int64_t>(::malloc_usable_size(block));
        std::free(block);
    }
}

} // namespace

void* operator new(size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void operator delete(void* block) noexcept {
    uncounted(block);
}
void operator delete[](void* block) noexcept {
    uncounted(block);
}
void operator delete(void* block, size_t) noexcept {
    uncounted(block);
}
void operator delete[](void* block, size_t) noexcept {
    uncounted(block);
}

namespace {

constexpr int Entries = 100'000;
constexpr int64_t MostBytesPerEntry = 600;

// Entries as a collection holds them: a folder per artist and album, a description each, and
// every tenth description with a "?" for the invalid-name fix. The files are not there, so
// every one is also a file whose tags cannot be read.
std::string playlistOf(int entries) {
    std::string text = "#EXTM3U\r\n";
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        text += "#EXTINF:" + std::to_string(180 + i % 200) + ",Исполнитель " + n + " - Песня " + n +
                (i % 10 == 0 ? "?" : "") + "\r\n";
        text += "Music\\Исполнитель " + std::to_string(i % 500) + "\\Альбом " + std::to_string(i % 37) +
                "\\" + n + " Track.mp3\r\n";
    }
    return text;
}

TEST(ListMemory, HundredThousandEntriesStayUnderTheirBound) {
    testsupport::TempDrive drive{'D'};
    drive.writeFile("list.m3u", playlistOf(Entries));
    store::TfdbObject listDb([](const std::string&) {});
    store::createTrackListLayout(listDb);
    plan::Preview preview{listDb};
    plan::PreviewRequest request;
    request.source.kind = sources::PlaylistSource;
    request.source.playlistPath = drive.programPath("list.m3u");
    request.naming.destFolder = drive.programPath("Сборник");
    request.naming.renameByDescription = true;
    request.tags.readTags = true;

    const int64_t before = liveBytes.load();
    peakBytes = before;
    preview.build(request, {});
    const double kept = static_cast<double>(liveBytes.load() - before) / Entries;
    const double peak = static_cast<double>(peakBytes.load() - before) / Entries;

    ASSERT_EQ(preview.rowCount(), Entries);
    EXPECT_EQ(store::trackCount(listDb), Entries);
    std::printf("bytes per entry: %.0f kept by the built list, %.0f at the most while it was built\n", kept,
                peak);
    EXPECT_LE(kept, MostBytesPerEntry);
    EXPECT_LE(peak, MostBytesPerEntry);
}

} // namespace
