/*
 * Appends one track entry per picked file, in the order given. Without tags, each file is measured
 * in turn on the caller's thread. With tags, all paths go through FileProbes and are read back by
 * position after finish().
 */
#include "sources/picked_files.h"

#include "sources/file_probes.h"
#include "sources/playlist_reader.h"
#include "store/track_list.h"

#include <algorithm>

namespace sources {

void AddPickedFiles(store::TfdbObject& listDb, const std::vector<std::string>& pickedFiles, int64_t sizeLimit,
                    TagsRead* tags) {
    const bool measure = sizeLimit != 0;
    if (!tags) {
        for (const std::string& path : pickedFiles) {
            store::TrackEntry entry;
            entry.OrigFileName = path;
            entry.Size = measure ? FileSizeOf(path) : -1;
            store::appendTrackEntry(listDb, std::move(entry));
        }
        return;
    }
    FileProbes probes(measure, pickedFiles.size(), &tags->lookup);
    for (const std::string& path : pickedFiles) {
        probes.add(path);
    }
    probes.finish();
    for (size_t i = 0; i < pickedFiles.size(); ++i) {
        store::TrackEntry entry;
        entry.OrigFileName = pickedFiles[i];
        // An answer of -1 (the file did not open) is stored as 0, as FileSizeOf would give.
        // Without measuring, Size stays -1.
        entry.Size = measure ? std::max<int64_t>(probes.answer(i), 0) : -1;
        // Tags are added only for an entry whose append returned 0 or less, so the tags list lines
        // up with the entries appended.
        if (store::appendTrackEntry(listDb, std::move(entry)) <= 0) {
            tags->tags.add(probes.tags(i));
        }
    }
}

} // namespace sources
