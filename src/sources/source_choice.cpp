/*
 * Reads the chosen source (playlist, folder or picked files) into the track list. When tags are
 * wanted, readSource first sets up a tag reader and an optional cache. Every reader then fills one
 * TagsRead with the tags. Afterwards readSource applies those tags to the list, saves the cache
 * and hands the tags to the report. The folder reader takes tags from the cache where it can and
 * sends the other files to FileProbes during the walk. It puts their answers back by list place
 * once the walk is done.
 */
#include "sources/source_choice.h"

#include "sources/file_probes.h"
#include "sources/folder_scanner.h"
#include "sources/picked_files.h"
#include "sources/playlist_reader.h"
#include "sources/source_messages.h"
#include "sources/source_paths.h"
#include "sources/track_description.h"

#include <optional>

namespace sources {
namespace {

// The folder source; what the walk left out is shown once at its end. With `tags`, a file the
// cache knows at the length and time the listing told is described from it at once; every other
// file kept goes to a lookup on a thread of its own while the walk goes on (the sizes stay those
// of the listing).
void readFolder(store::TfdbObject& listDb, const std::string& folderPath, const ShowMessage& showMessage,
                TagsRead* tags) {
    // The probes exist only with tags; without tags, AddFolderFile handles each file alone.
    std::optional<FileProbes> probes;
    std::vector<size_t> probed; // the list places of the files sent to the probes, in order
    if (tags) {
        // Nothing is measured (the sizes stay those of the listing), and the count is unknown
        // before the walk, so 0 is passed.
        probes.emplace(false, 0, &tags->lookup);
    }
    std::vector<LeftOutPlace> leftOut;
    int64_t leftOutCount = 0;
    const std::string folder = StripTrailingBackslashes(folderPath);
    ScanFolder(
        folderPath,
        [&](const std::string& relativePath, const platform::FolderEntry& entry) {
            if (!probes) {
                AddFolderFile(listDb, folderPath, relativePath, entry);
                return;
            }
            if (!isAudioFile(relativePath)) {
                return;
            }
            store::TrackEntry track = folderTrackEntry(folderPath, relativePath, entry);
            // The listing's size and modification time serve as the stamp. The cache answers only
            // when both still match what it stored.
            std::optional<TrackTags> known =
                tags->lookup.cached(track.OrigFileName, {entry.size, entry.modifiedTime});
            if (known) {
                describeEntry(track, *known, tags->options);
            }
            // Copied before the entry is moved into the list, for the probes.
            std::string path = track.OrigFileName;
            // An entry not appended (a result above 0) gets no tags slot, so `described` and the
            // tags stay aligned with the entries in the list.
            if (store::appendTrackEntry(listDb, std::move(track)) > 0) {
                return;
            }
            tags->described.push_back(known.has_value());
            if (known) {
                tags->tags.add(*known);
                return;
            }
            // A placeholder keeps the file's place until its probe answers. With three cached
            // files appended before it, probed gets 3, and probe answer 0 later fills slot 3.
            probed.push_back(tags->tags.size());
            tags->tags.add({});
            probes->add(std::move(path));
        },
        isAudioFile,
        [&](const std::string& relativePath, const std::string& reason) {
            if (leftOut.size() < MostPlacesNamed) {
                leftOut.push_back({CollapseBackslashes(folder + relativePath, 3), reason});
            }
            ++leftOutCount;
        });
    if (probes) {
        probes->finish();
        // Probe answer i belongs to the i-th path sent, whose place is probed[i].
        for (size_t i = 0; i < probed.size(); ++i) {
            tags->tags.set(probed[i], probes->tags(i));
        }
    }
    // leftOut names at most MostPlacesNamed places, but the message gets the full count.
    if (leftOutCount > 0) {
        showText(showMessage, leftOutMessage(leftOut, leftOutCount));
    }
}

void readChosen(store::TfdbObject& listDb, const SourceChoice& choice, int64_t sizeLimit,
                const ShowMessage& showMessage, PlaylistReport* report, TagsRead* tags) {
    switch (choice.kind) {
    case PlaylistSource:
        ReadPlaylist(listDb, choice.playlistPath, sizeLimit, showMessage, report, tags);
        break;
    case FolderSource:
        readFolder(listDb, choice.folderPath, showMessage, tags);
        break;
    case PickedFilesSource:
        AddPickedFiles(listDb, choice.pickedFiles, sizeLimit, tags);
        break;
    // Any other kind appends nothing.
    default:
        break;
    }
}

} // namespace

void readSource(store::TfdbObject& listDb, const SourceChoice& choice, int64_t sizeLimit,
                const ShowMessage& showMessage, PlaylistReport* report, const TagOptions& tagOptions) {
    if (!tagOptions.readTags) {
        readChosen(listDb, choice, sizeLimit, showMessage, report, nullptr);
        return;
    }
    // A reader is made here only when the options bring none. It and the cache must outlive the
    // lookup, which refers to them.
    std::unique_ptr<TagReader> ownReader = tagOptions.reader ? nullptr : makeTagLibReader();
    std::optional<TagCache> cache;
    if (!tagOptions.cacheFolder.empty()) {
        cache.emplace(tagOptions.cacheFolder);
    }
    TagLookup lookup(tagOptions.reader ? *tagOptions.reader : *ownReader, cache ? &*cache : nullptr);
    TagsRead tags{lookup, tagOptions};
    readChosen(listDb, choice, sizeLimit, showMessage, report, &tags);
    // The tags are applied before they are moved into the report; after the move, tags.tags would
    // no longer hold them.
    applyTrackTags(listDb, tags.tags, tagOptions, tags.described);
    if (cache) {
        cache->save();
    }
    if (report) {
        report->tags = std::move(tags.tags);
    }
}

} // namespace sources
