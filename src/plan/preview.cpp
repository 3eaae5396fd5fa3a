/*
 * Builds and edits the preview of a copy plan: a track list held in m_list, plus one RowMarks per
 * row. build fills the list through BuildTrackList and then marks each row. It records a missing
 * source, a destination that already exists, a conversion, volume refusals and passing the limit.
 * Rare per-row data lives in m_notes, reached through a 1-based index kept in the row's marks. The
 * queries (states, stateWords, reasons, totals, limitBar) only read these marks. Edits (remove,
 * move, sortBy, shuffle) first save an undo snapshot and then mark the rows again. m_marks must
 * keep the same length and order as m_list at all times.
 */
#include "plan/preview.h"

#include "plan/list_building.h"
#include "plan/path_rules.h"
#include "plan/size_limit.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host_names.h"
#include "platform/name_case.h"
#include "platform/shown_paths.h"
#include "platform/volume_name_rules.h"
#include "store/track_list.h"
#include "texts/size_text.h"
#include "texts/text_table.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

namespace plan {

namespace {

// Row numbers in the text table for the row states and the totals line.
constexpr int SourceMissingRow = 330;
constexpr int RelocatedRow = 331;
constexpr int ReplacedRow = 332;
constexpr int NumberedRow = 333;
constexpr int SkippedRow = 334;
constexpr int VolumeRefusedRow = 335;
constexpr int BeyondLimitRow = 336;
constexpr int TotalsRow = 337;
constexpr int TotalsOnVolumeRow = 338;
constexpr int StateCountsRow = 339;
constexpr int RelocatedLineRow = 93;
constexpr int TotalTimeRow = 371;
constexpr int ConvertedRow = 400;

// Undo steps kept: each holds a copy of the list.
constexpr size_t MostUndoSteps = 10;
// relocatedMessage prints at most this many lines and only counts the rest.
constexpr size_t MostRelocatedLinesShown = 10;

// Copies every entry out of the list in list order; undo snapshots and sortBy work on these
// copies.
std::vector<store::TrackEntry> entriesOf(store::TfdbObject& listDb) {
    std::vector<store::TrackEntry> entries;
    entries.reserve(static_cast<size_t>(store::trackCount(listDb)));
    store::forEachTrackEntry(listDb,
                             [&entries](int, const store::TrackEntry& entry) { entries.push_back(entry); });
    return entries;
}

// Returns the entry at `position` by value, so the caller may keep it after later edits of the
// list.
store::TrackEntry entryAt(store::TfdbObject& listDb, int position) {
    store::TrackEntry entry;
    store::readTrackEntry(listDb, position, entry);
    return entry;
}

// `path` below `folder` (both host paths), or `path` whole when it lies elsewhere.
std::string below(const std::string& path, std::string folder) {
    // The trailing slash keeps folder /music from matching /musicbox/a.mp3. For example,
    // below("/music/a/b.mp3", "/music") gives "a/b.mp3".
    if (!folder.empty() && !folder.ends_with('/')) {
        folder += '/';
    }
    return !folder.empty() && path.starts_with(folder) ? path.substr(folder.size()) : path;
}

// Cuts off the last slash and what follows it: "/x/a.mp3" gives "/x", while "/a.mp3" and "a.mp3"
// both give "".
std::string hostFolderOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    return slash == std::string::npos ? std::string() : hostPath.substr(0, slash);
}

// The longest folder that holds every one of `hostPaths`.
std::string commonFolder(const std::vector<std::string>& hostPaths) {
    // With no paths there is no common folder.
    if (hostPaths.empty()) {
        return {};
    }
    // Starts from the first path's folder and removes one level while some path does not begin
    // with it plus a slash. For example, /m/a/x.mp3 and /m/b/y.mp3 give /m/a and then /m. When
    // nothing is shared, the result is "".
    std::string common = hostFolderOf(hostPaths.front());
    for (const std::string& path : hostPaths) {
        while (!common.empty() && !path.starts_with(common + "/")) {
            common = hostFolderOf(common);
        }
    }
    return common;
}

} // namespace

// Any earlier preview is dropped first. The request is kept with destFolder replaced by the
// resolved program path, so that all later naming uses the resolved folder.
void Preview::build(const PreviewRequest& request, const sources::ShowMessage& showMessage) {
    clear();
    m_request = request;
    m_dest = resolveDest(request.naming.destFolder);
    m_request.naming.destFolder = m_dest.programPath;
    sources::PlaylistReport report;
    // If the list builder throws, the half-built list and marks are cleared before the exception
    // is passed on, so the preview is left empty rather than partial.
    try {
        BuildTrackList(m_list, m_request.source, m_request.sizeLimit, m_request.naming, showMessage, &report,
                       m_request.tags);
    } catch (...) {
        clear();
        throw;
    }
    // One RowMarks per list position, all starting blank; the relocation notes and tag marks below
    // are stored by that position.
    m_marks.assign(static_cast<size_t>(store::trackCount(m_list)), RowMarks{});
    for (const sources::RelocatedLine& line : report.relocated) {
        // A relocated line whose position lies outside the list is dropped.
        if (line.position >= 0 && line.position < rowCount()) {
            notesFor(line.position).relocatedFrom = line.line;
        }
    }
    keepTagsMarks(report.tags);
    report = {}; // the tags of a long list are let go before the rows are looked at
    markRows();
}

// A row counts as timed by its file when its tags give a length of 0 seconds or more. Tags past
// the last row are ignored.
void Preview::keepTagsMarks(const sources::TagsList& tags) {
    for (size_t position = 0; position < tags.size() && position < m_marks.size(); ++position) {
        m_marks[position].timedByFile = sources::lengthSecondsOf(tags.at(position)) >= 0;
    }
}

// Empties the list, the marks, the notes and the undo steps; build calls it before each rebuild.
void Preview::clear() {
    store::rebuildTrackList(m_list);
    m_marks.clear();
    m_notes.clear();
    m_undo.clear();
}

// marks.notes is 1-based, and 0 means the row has no note: a value of 3 reads m_notes[2].
// `position` must be a valid row.
const Preview::RowNotes* Preview::notesAt(int position) const {
    const uint32_t notes = m_marks[static_cast<size_t>(position)].notes;
    return notes > 0 ? &m_notes[notes - 1] : nullptr;
}

const std::vector<VolumeProblem>& Preview::volumeAt(int position) const {
    // A static empty list, so a reference can also be returned for a row without notes.
    static const std::vector<VolumeProblem> none;
    const RowNotes* notes = notesAt(position);
    return notes ? notes->volume : none;
}

// On first use, a note is appended to m_notes and its new size is stored as the row's 1-based
// index; later calls return the same note. This function only ever appends.
Preview::RowNotes& Preview::notesFor(int position) {
    uint32_t& notes = m_marks[static_cast<size_t>(position)].notes;
    if (notes == 0) {
        m_notes.emplace_back();
        notes = static_cast<uint32_t>(m_notes.size());
    }
    return m_notes[notes - 1];
}

// Every row's sources and destinations are looked at once: a source that cannot be opened is
// missing (its size is measured on the way), a destination that stands is a clash for the
// policy, then the volume's refusals and the limit.
void Preview::markRows() {
    // Existing destinations are looked for only when asked, and only if the destination folder is
    // already there; otherwise no file is checked for any row.
    const bool destThere = m_request.markExisting && platform::folderExists(m_dest.programPath);
    store::forEachTrackEntry(m_list, [&](int position, const store::TrackEntry& entry) {
        RowMarks& marks = m_marks[static_cast<size_t>(position)];
        int64_t size = entry.Size;
        // A negative size means the file was not measured yet. A size measured here is written
        // back into the list, so the totals and the limit see it.
        if (size < 0) {
            size = platform::exclusiveFileLength(entry.OrigFileName);
            if (size >= 0) {
                store::setTrackField(m_list, position, store::TrackField::Size, store::sizeValue(size));
            }
        }
        // Under a limit the reader records 0 for a file it could not measure.
        marks.sourceMissing = size <= 0 && !platform::fileExists(entry.OrigFileName);
        // Depends on FileName, which is why reorder marks every row again after it renames them.
        marks.existing = destThere && platform::fileExists(entry.FileName);
        marks.converted = convert::convertsFile(m_request.naming.conversion, entry.OrigFileName);
    });
    // Volume and limit come last because the limit sums the sizes just written into the list.
    markVolume();
    markLimit();
}

// Every row's volume problems are cleared first, so a row that no longer clashes after an edit
// loses its mark.
void Preview::markVolume() {
    for (RowNotes& notes : m_notes) {
        notes.volume.clear();
    }
    // With no destination volume, or no volume check asked for, every row is left without volume
    // problems.
    if (!m_dest.volume || !m_request.markVolume) {
        return;
    }
    for (VolumeProblem& problem :
         checkListForVolume(m_list, *m_dest.volume, m_dest.programPath, m_request.naming.invalidChars)) {
        // A problem whose position lies outside the list is dropped.
        if (problem.position >= 0 && problem.position < rowCount()) {
            notesFor(problem.position).volume.push_back(std::move(problem));
        }
    }
}

// The rows whose size, added in list order, passes the limit: what would not fit if the files
// went in the order shown.
void Preview::markLimit() {
    // A positive time limit replaces the size limit. Time is summed in seconds from entry.Len, and
    // size in planned bytes.
    const bool byTime = m_request.timeLimit > 0;
    const int64_t limit = byTime ? m_request.timeLimit : m_request.sizeLimit;
    // Without a positive limit, no row is beyond it.
    if (limit <= 0) {
        for (RowMarks& marks : m_marks) {
            marks.beyondLimit = false;
        }
        return;
    }
    // Sizes are rounded to the volume's allocation unit only when the limit comes from the free
    // space; otherwise a unit of 0 is passed.
    const int64_t unit = m_request.limitFromFreeSpace && m_dest.volume ? m_dest.volume->allocationUnit : 0;
    int64_t sum = 0;
    store::forEachTrackEntry(m_list, [&](int position, const store::TrackEntry& entry) {
        const int64_t bytes = byTime ? 0 : plannedBytesOf(entry);
        if (byTime && entry.Len && *entry.Len > 0) {
            sum += *entry.Len;
        } else if (!byTime && bytes > 0) {
            sum += platform::roundUpToAllocationUnit(bytes, unit);
        }
        // The sum never falls, so once it passes the limit every later row is marked. With a limit
        // of 10 and sizes 4, 5, 3, 1, the sums are 4, 9, 12, 13, and the last two rows are marked.
        // A row with no size or length adds nothing.
        m_marks[static_cast<size_t>(position)].beyondLimit = sum > limit;
    });
}

store::TrackEntry Preview::entry(int position) const {
    return entryAt(m_list, position);
}

// A row that will be converted, and has both a size and a length, counts the encoder's estimate
// for its playing time (Len seconds × 1000 ms). Any other row counts entry.Size, which may be 0 or
// negative.
int64_t Preview::plannedBytesOf(const store::TrackEntry& entry) const {
    const convert::ConversionChoice& conversion = m_request.naming.conversion;
    if (entry.Size > 0 && entry.Len && *entry.Len > 0 &&
        convert::convertsFile(conversion, entry.OrigFileName)) {
        return convert::estimatedBytes(*conversion.format, int64_t{*entry.Len} * 1000);
    }
    return entry.Size;
}

// A position out of range counts as 0 bytes.
int64_t Preview::plannedBytes(int position) const {
    return position >= 0 && position < rowCount() ? plannedBytesOf(entryAt(m_list, position)) : 0;
}

// With no conversion format, the list's own totals are used. Otherwise each row's planned bytes
// are summed, both as they are and rounded to the allocation unit; rows of 0 bytes or less are
// skipped.
ListedTotals Preview::plannedTotals(int64_t allocationUnit) const {
    if (!m_request.naming.conversion.format) {
        return listedTotalsOf(m_list, allocationUnit);
    }
    ListedTotals totals;
    store::forEachTrackEntry(m_list, [&](int, const store::TrackEntry& entry) {
        const int64_t bytes = plannedBytesOf(entry);
        if (bytes > 0) {
            totals.bytes += bytes;
            totals.onVolume += platform::roundUpToAllocationUnit(bytes, allocationUnit);
        }
    });
    return totals;
}

bool Preview::timedByFile(int position) const {
    return position >= 0 && position < rowCount() && m_marks[static_cast<size_t>(position)].timedByFile;
}

std::string Preview::relocatedLine(int position) const {
    const RowNotes* notes = position >= 0 && position < rowCount() ? notesAt(position) : nullptr;
    return notes ? notes->relocatedFrom : std::string();
}

// Joins the row's volume problems with "; " on one line; reasons puts each of them on a line of
// its own.
std::string Preview::volumeReasons(int position) const {
    if (position < 0 || position >= rowCount()) {
        return {};
    }
    std::string text;
    for (const VolumeProblem& problem : volumeAt(position)) {
        text += (text.empty() ? "" : "; ") + problem.text;
    }
    return text;
}

// The order of the checks fixes the order of states, words and reasons. Ok is given only when no
// other state applies, so every valid row has at least one state.
std::vector<RowState> Preview::states(int position) const {
    if (position < 0 || position >= rowCount()) {
        return {};
    }
    const RowMarks& marks = m_marks[static_cast<size_t>(position)];
    const RowNotes* notes = notesAt(position);
    std::vector<RowState> found;
    const std::pair<bool, RowState> checks[] = {
        {marks.sourceMissing, RowState::SourceMissing},
        {notes && !notes->relocatedFrom.empty(), RowState::Relocated},
        {marks.existing, RowState::Existing},
        {notes && !notes->volume.empty(), RowState::VolumeRefused},
        {marks.beyondLimit, RowState::BeyondLimit},
        {marks.converted, RowState::Converted},
    };
    for (const auto& [on, state] : checks) {
        if (on) {
            found.push_back(state);
        }
    }
    if (found.empty()) {
        found.push_back(RowState::Ok);
    }
    return found;
}

std::string Preview::stateText(int position) const {
    std::string text;
    for (const std::string& words : stateWords(position)) {
        text += (text.empty() ? "" : "; ") + words;
    }
    return text;
}

// Ok has no words, so a row whose only state is Ok gives an empty list and an empty stateText.
std::vector<std::string> Preview::stateWords(int position) const {
    std::vector<std::string> all;
    for (RowState state : states(position)) {
        std::string words;
        switch (state) {
        case RowState::SourceMissing:
            words = texts::GetText(SourceMissingRow);
            break;
        case RowState::Relocated:
            words = texts::FormatText(RelocatedRow, {relocatedLine(position)});
            break;
        case RowState::Existing:
            words = existingText(position);
            break;
        case RowState::VolumeRefused:
            words = texts::GetText(VolumeRefusedRow);
            break;
        case RowState::BeyondLimit:
            words = texts::GetText(BeyondLimitRow);
            break;
        case RowState::Converted:
            words = texts::FormatText(ConvertedRow,
                                      {convert::targetName(m_request.naming.conversion.format->target)});
            break;
        case RowState::Ok:
            break;
        }
        if (!words.empty()) {
            all.push_back(std::move(words));
        }
    }
    return all;
}

// Under the numbering policy, the text names the first numbered name that is free at the time of
// the call; that name is not stored.
std::string Preview::existingText(int position) const {
    switch (m_request.existing) {
    case ExistingFilePolicy::Overwrite:
        return texts::GetText(ReplacedRow);
    case ExistingFilePolicy::Skip:
        return texts::GetText(SkippedRow);
    case ExistingFilePolicy::Number:
        break;
    }
    const std::string numbered = firstFreeNumberedName(entryAt(m_list, position).FileName);
    return texts::FormatText(NumberedRow, {platform::hostNameOfProgramName(FileNamePart(numbered))});
}

// Words are paired with states by index. In place of the VolumeRefused words, each volume problem
// gets a line of its own, and every line is joined by newlines.
std::string Preview::reasons(int position) const {
    if (position < 0 || position >= rowCount()) {
        return {};
    }
    std::vector<std::string> lines;
    const std::vector<RowState> all = states(position);
    const std::vector<std::string> words = stateWords(position);
    for (size_t i = 0; i < words.size() && i < all.size(); ++i) {
        if (all[i] != RowState::VolumeRefused) {
            lines.push_back(words[i]);
            continue;
        }
        for (const VolumeProblem& problem : volumeAt(position)) {
            lines.push_back(problem.text);
        }
    }
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

// Finds the folder that source paths are shown relative to: the playlist's folder, the chosen
// folder, or the folder shared by the picked files. Any other kind gives "", so sources are shown
// whole.
std::string Preview::sourceRoot() const {
    switch (m_request.source.kind) {
    case sources::PlaylistSource:
        return hostFolderOf(platform::shownPath(platform::fullProgramPath(m_request.source.playlistPath)
                                                    .value_or(m_request.source.playlistPath)));
    case sources::FolderSource:
        return platform::shownPath(
            platform::fullProgramPath(m_request.source.folderPath).value_or(m_request.source.folderPath));
    case sources::PickedFilesSource: {
        std::vector<std::string> shown;
        for (const std::string& file : m_request.source.pickedFiles) {
            shown.push_back(platform::shownPath(file));
        }
        return commonFolder(shown);
    }
    default:
        return {};
    }
}

std::string Preview::sourceShown(int position) const {
    return below(platform::shownPath(entryAt(m_list, position).OrigFileName), sourceRoot());
}

// Destinations are shown relative to the resolved destination folder.
std::string Preview::destShown(int position) const {
    return below(platform::shownPath(entryAt(m_list, position).FileName), m_dest.hostPath);
}

// rowsIn counts every state of every row, so a row with two states is counted twice and the counts
// can add up to more than files. Playing time sums only the rows with a positive length.
PreviewTotals Preview::totals() const {
    PreviewTotals totals;
    const int64_t unit = m_dest.volume ? m_dest.volume->allocationUnit : 0;
    const ListedTotals sums = plannedTotals(unit);
    totals.files = rowCount();
    totals.bytes = sums.bytes;
    totals.onVolume = sums.onVolume;
    for (int position = 0; position < rowCount(); ++position) {
        for (RowState state : states(position)) {
            ++totals.rowsIn[static_cast<size_t>(state)];
        }
    }
    store::forEachTrackEntry(m_list, [&totals](int, const store::TrackEntry& entry) {
        if (entry.Len && *entry.Len > 0) {
            totals.seconds += *entry.Len;
            ++totals.timedFiles;
        }
    });
    return totals;
}

// The on-volume size is added only when rounding changed the total, and the time only when some
// row has a length. Counts follow for five states; Converted and Ok are left out.
std::string Preview::totalsLine() const {
    const PreviewTotals sums = totals();
    std::string line = texts::FormatText(TotalsRow, {sums.files, texts::SizeText(sums.bytes)});
    if (sums.onVolume != sums.bytes) {
        line += texts::FormatText(TotalsOnVolumeRow, {texts::SizeText(sums.onVolume)});
    }
    if (sums.timedFiles > 0) {
        line += texts::FormatText(TotalTimeRow, {playingTimeText(sums.seconds)});
    }
    const auto in = [&sums](RowState state) { return sums.rowsIn[static_cast<size_t>(state)]; };
    return line + texts::FormatText(StateCountsRow, {in(RowState::SourceMissing), in(RowState::Relocated),
                                                     in(RowState::Existing), in(RowState::VolumeRefused),
                                                     in(RowState::BeyondLimit)});
}

LimitBarView Preview::limitBar(int innerWidth) const {
    // A time limit, when set, decides the bar on its own.
    if (m_request.timeLimit > 0) {
        return timeLimitBarFor(totals().seconds, m_request.timeLimit, innerWidth);
    }
    const int64_t unit = m_dest.volume ? m_dest.volume->allocationUnit : 0;
    const ListedTotals sums = plannedTotals(unit);
    // With the free space as the limit, "fits" must mean it fits there: each file counts as the
    // allocation units it takes. A typed limit is the sum of the sizes, as the user reckons it.
    std::optional<TotalOnVolume> onVolume;
    if (unit > 0 && m_request.limitFromFreeSpace) {
        onVolume = TotalOnVolume{unit, sums.onVolume};
    }
    return LimitBarFor(sums.bytes, m_request.sizeLimit, innerWidth, onVolume);
}

// When nothing changed, it returns false and the marks stay as they are. Otherwise only the limit
// marks are made again, since sizes and volume problems do not depend on the limit.
bool Preview::setLimit(int64_t sizeLimit, bool fromFreeSpace, int64_t timeLimit) {
    if (sizeLimit == m_request.sizeLimit && fromFreeSpace == m_request.limitFromFreeSpace &&
        timeLimit == m_request.timeLimit) {
        return false;
    }
    m_request.sizeLimit = sizeLimit;
    m_request.limitFromFreeSpace = fromFreeSpace;
    m_request.timeLimit = timeLimit;
    markLimit();
    return true;
}

std::string Preview::volumeLine() const {
    if (!m_dest.volume) {
        return {};
    }
    std::vector<VolumeProblem> problems;
    for (int position = 0; position < rowCount(); ++position) {
        // Each problem is stamped with the row it now belongs to before the summary line is built.
        for (VolumeProblem problem : volumeAt(position)) {
            problem.position = position;
            problems.push_back(std::move(problem));
        }
    }
    return volumeCheckLine(*m_dest.volume, problems, rowCount());
}

// With 12 relocated rows, 10 lines are printed followed by "... (2)".
std::string Preview::relocatedMessage() const {
    std::string text;
    size_t shown = 0;
    size_t more = 0;
    for (int position = 0; position < rowCount(); ++position) {
        const std::string line = relocatedLine(position);
        if (line.empty()) {
            continue;
        }
        if (shown == MostRelocatedLinesShown) {
            ++more;
            continue;
        }
        text += (shown++ == 0 ? "" : "\n") +
                texts::FormatText(RelocatedLineRow,
                                  {line, platform::shownPath(entryAt(m_list, position).OrigFileName)});
    }
    if (more > 0) {
        text += "\n... (" + std::to_string(more) + ")";
    }
    return text;
}

// At most MostUndoSteps are kept, and the oldest is dropped first. Each step copies the whole
// list, the marks and the notes.
void Preview::saveUndoStep() {
    if (m_undo.size() == MostUndoSteps) {
        m_undo.erase(m_undo.begin());
    }
    m_undo.push_back({entriesOf(m_list), m_marks, m_notes});
}

// Positions out of range and duplicates are removed, and what remains is sorted. When nothing is
// left, no undo step is saved.
void Preview::remove(std::vector<int> positions) {
    std::erase_if(positions, [this](int position) { return position < 0 || position >= rowCount(); });
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.empty()) {
        return;
    }
    saveUndoStep();
    store::removeTrackEntries(m_list, positions);
    // Marks are erased from the back so that earlier indexes stay valid: removing rows 1 and 3
    // erases 3 first, then 1.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        m_marks.erase(m_marks.begin() + *it);
    }
    // A removal ends clashes and moves the limit: the volume and the limit are looked at again.
    markVolume();
    markLimit();
}

// Builds the full new order and hands it to reorder. For 5 rows, positions {3, 1} and before 2, it
// gives 0, 3, 1, 2, 4, with the moved rows kept in the order they were given.
void Preview::move(std::vector<int> positions, int before) {
    std::erase_if(positions, [this](int position) { return position < 0 || position >= rowCount(); });
    if (positions.empty()) {
        return;
    }
    std::vector<bool> moving(m_marks.size(), false);
    for (int position : positions) {
        moving[static_cast<size_t>(position)] = true;
    }
    std::vector<int> order;
    order.reserve(m_marks.size());
    const int count = rowCount();
    // The loop runs up to count itself, so before == count places the moved rows at the end.
    for (int position = 0; position <= count; ++position) {
        if (position == before) {
            order.insert(order.end(), positions.begin(), positions.end());
        }
        if (position < count && !moving[static_cast<size_t>(position)]) {
            order.push_back(position);
        }
    }
    // A `before` outside 0..count also appends the moved rows at the end.
    if (before < 0 || before > count) {
        order.insert(order.end(), positions.begin(), positions.end());
    }
    // Removes a position that was given twice in a row. If the order still does not match the row
    // count, reorder ignores it.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    reorder(order);
}

// The sort is stable, so rows with equal keys keep their order. Names and descriptions are
// compared case-folded. When sorting by time, a row without a length counts as -1, so ascending
// order puts it first.
void Preview::sortBy(SortKey key, bool descending) {
    std::vector<store::TrackEntry> entries = entriesOf(m_list);
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    const auto keyOf = [&](int position) -> std::string {
        const store::TrackEntry& entry = entries[static_cast<size_t>(position)];
        return platform::foldNameCase(key == SortKey::Description ? entry.Desc : entry.OrigFileName);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (key == SortKey::Size || key == SortKey::Time) {
            const auto numberOf = [&](int position) -> int64_t {
                const store::TrackEntry& entry = entries[static_cast<size_t>(position)];
                return key == SortKey::Size ? entry.Size : entry.Len.value_or(-1);
            };
            const int64_t left = numberOf(a);
            const int64_t right = numberOf(b);
            return descending ? left > right : left < right;
        }
        return descending ? keyOf(a) > keyOf(b) : keyOf(a) < keyOf(b);
    });
    reorder(order);
}

void Preview::shuffle(uint32_t seed) {
    std::vector<int> order(m_marks.size());
    std::iota(order.begin(), order.end(), 0);
    // Fisher-Yates over a generator whose sequence the standard fixes, so a seed gives the same
    // order on every machine and every run.
    std::mt19937 generator(seed);
    // Walks from the last slot down, swapping each slot with a slot drawn from those at or before
    // it.
    for (size_t i = order.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(generator() % i);
        std::swap(order[i - 1], order[j]);
    }
    reorder(order);
}

// The entries in their new order take new names (the running numbers follow the order shown),
// and every mark that depends on names or order is made again.
void Preview::reorder(const std::vector<int>& order) {
    // An order of the wrong length changes nothing and saves no undo step.
    if (static_cast<int>(order.size()) != rowCount()) {
        return;
    }
    saveUndoStep();
    store::reorderTrackEntries(m_list, order);
    std::vector<RowMarks> marks;
    marks.reserve(order.size());
    // Each row's marks move with it: order[k] names the old row that becomes row k.
    for (int from : order) {
        marks.push_back(std::move(m_marks[static_cast<size_t>(from)]));
    }
    m_marks = std::move(marks);
    // Destination names follow the new order, so every row is marked again, including its existing
    // and converted marks.
    ComputeDestNames(m_list, m_request.naming);
    if (m_request.naming.renameByDescription) {
        FixInvalidNames(m_list, m_request.naming);
    }
    markRows();
}

// Restores the entries, marks and notes of the last step. Volume and limit are then checked
// against the current request, because a limit change made with setLimit is not itself an undo
// step.
bool Preview::undo() {
    if (m_undo.empty()) {
        return false;
    }
    Snapshot step = std::move(m_undo.back());
    m_undo.pop_back();
    store::rebuildTrackList(m_list);
    for (store::TrackEntry& entry : step.entries) {
        store::appendTrackEntry(m_list, std::move(entry));
    }
    m_marks = std::move(step.marks);
    m_notes = std::move(step.notes);
    markVolume();
    markLimit();
    return true;
}

} // namespace plan
