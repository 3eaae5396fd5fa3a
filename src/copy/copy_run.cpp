#include "copy/copy_run.h"

#include "copy/copies_ahead.h"
#include "copy/dest_folders.h"
#include "copy/entry_transfer.h"
#include "copy/existing_file_policy.h"
#include "copy/result_playlist.h"
#include "copy/run_conversions.h"
#include "copy/run_volume.h"
#include "copy/write_checks.h"

#include "plan/run_names.h"
#include "platform/files.h"
#include "platform/shown_paths.h"
#include "sources/file_probes.h"
#include "store/track_list.h"
#include "texts/text_table.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace copy {

namespace {

constexpr int CopySummaryRow = 158;
constexpr int MoveSummaryRow = 193;
constexpr int AbortedCopySummaryRow = 194;
constexpr int AbortedMoveSummaryRow = 195;

constexpr int ConvertedSummaryRow = 406;

constexpr int SkippedRow = 208;
constexpr int RefusedNameRow = 209;

void logScanCounts(const RunState& run, ProgressDisplay& display) {
    display.LogLine(texts::FormatText(125, {run.EntryCount}));
    display.LogLine(texts::FormatText(126, {SizeText(run.TotalBytes)}));
    if (run.MissingCount > 0) {
        display.LogLine(texts::FormatText(127, {run.MissingCount}));
    }
    if (run.UnreadableCount > 0) {
        display.LogLine(texts::FormatText(128, {run.UnreadableCount}));
    }
    display.LogLine("");
}

// What the run is about to do with each entry. The names are planned from the list alone, while
// the scan opens the sources; the rest once the scan has measured them.
struct RunPlan {
    std::vector<int64_t> lengths;       // of each source as the scan measured it, -1 when not
    std::vector<std::string> destNames; // where each entry is written, "" when not attempted
    // What each entry is expected to write: its length, or a conversion's estimate.
    std::vector<int64_t> written;
    std::vector<bool> converted; // encoded on the way (CopyOptions::Conversion)
    std::vector<std::string> sources;
    std::vector<std::optional<int>> playingSeconds; // of each converted entry, as the list has it
    int64_t spaceNeeded = 0;                        // on the destination volume, in whole allocation units
};

// The bytes an entry writes: a converted one its estimate from the playing time where that is
// known (its source's length otherwise, which errs on the safe side for lossless sources).
int64_t writtenBytes(const convert::ConversionChoice& conversion, std::optional<int> seconds,
                     int64_t length) {
    if (length > 0 && seconds && *seconds > 0) {
        return convert::estimatedBytes(*conversion.format, int64_t{*seconds} * 1000);
    }
    return length;
}

// Each entry's source, whether it is converted, and the name the volume takes for it.
RunPlan planNames(store::TfdbObject& listDb, int count, const CopyOptions& options, const RunVolume& volume) {
    const auto entries = static_cast<size_t>(std::max(count, 0));
    RunPlan plan;
    plan.destNames.resize(entries);
    plan.converted.resize(entries, false);
    plan.sources.resize(entries);
    plan.playingSeconds.resize(entries);
    for (size_t i = 0; i < entries; ++i) {
        store::TrackEntry entry;
        store::readTrackEntry(listDb, static_cast<int>(i), entry);
        plan.converted[i] = convert::convertsFile(options.Conversion, entry.OrigFileName);
        if (plan.converted[i]) {
            plan.playingSeconds[i] = entry.Len;
        }
        plan.sources[i] = std::move(entry.OrigFileName);
        plan.destNames[i] = volume.destName(entry.FileName);
    }
    return plan;
}

// The rest of the plan from the lengths the scan measured: what each entry writes, the space the
// run takes, and no entry the volume cannot hold is attempted.
void planSizes(RunPlan& plan, const CopyOptions& options, const RunVolume& volume,
               std::vector<int64_t> lengths) {
    plan.lengths = std::move(lengths);
    plan.lengths.resize(plan.sources.size(), -1);
    plan.written.assign(plan.lengths.size(), -1);
    for (size_t i = 0; i < plan.lengths.size(); ++i) {
        plan.written[i] = plan.converted[i]
                              ? writtenBytes(options.Conversion, plan.playingSeconds[i], plan.lengths[i])
                              : plan.lengths[i];
        if (volume.tooBig(plan.written[i])) {
            plan.destNames[i].clear();
            continue;
        }
        if (plan.written[i] > 0) {
            plan.spaceNeeded += volume.spaceTaken(plan.written[i]);
        }
    }
    // No entry of the run writes over another: a name planned twice is numbered for the later.
    plan.destNames = plan::distinctRunNames(std::move(plan.destNames));
}

// The destination check: false, after its message box, when the run must not start. `freeBytes`
// gets the free space it found.
bool destinationHasRoom(const CopyOptions& options, int64_t spaceNeeded, ProgressDisplay& display,
                        const FreeSpaceQuery& freeSpace, int64_t& freeBytes) {
    char drive = destDriveLetter(options.DestFolder);
    int64_t free = -1;
    if (drive != '\0') {
        free =
            freeSpace ? freeSpace(drive, options.DestFolder) : platform::freeSpace(drive, options.DestFolder);
    }
    freeBytes = free;
    if (free == -1) {
        display.view().showMessage(texts::GetText(135));
        return false;
    }
    if (free < spaceNeeded) {
        display.view().showMessage(texts::GetText(136));
        return false;
    }
    return true;
}

void countOutcome(EntryOutcome outcome, RunState& run) {
    switch (outcome) {
    case EntryOutcome::Copied:
        ++run.CopiedCount;
        break;
    case EntryOutcome::Skipped:
    case EntryOutcome::PolicySkipped:
        ++run.SkippedCount;
        break;
    case EntryOutcome::Failed:
    case EntryOutcome::CopiedNotMoved:
        ++run.FailedCount;
        break;
    }
}

// Where the destination has this much to spare beyond the run's files, the small files of a
// plain copy are copied ahead of their turn (copies_ahead.h). The copies made ahead hold up to
// 64 MiB before they take their names; a destination with less to spare fills in list order,
// as it would without them.
constexpr int64_t SpareForCopiesAhead = int64_t{256} << 20;

// The entry's copy made ahead, when the run makes such copies (CopiesAhead).
struct AheadOfTurn {
    CopiesAhead* copies = nullptr;
    platform::CopyAhead take(int index) const { return copies ? copies->take(index) : nullptr; }
};

// The entry's transfer once its destination is known: the policy when the destination exists,
// then the transfer when the source exists and the entry may go on. A missing source gets no
// line; it counts as not found. Answers the outcome of the transfer, nullopt when none was
// attempted (the entry is counted already), and the name the copy landed under in `landed`.
std::optional<EntryOutcome> transferTo(int index, const std::string& destName, const store::TrackEntry& entry,
                                       const CopyOptions& options, const RunVolume& volume,
                                       RunConversions& conversions, AheadOfTurn ahead, RunState& run,
                                       ProgressDisplay& display, std::string& landed) {
    // Each path is looked up once for the tests here and the transfer.
    platform::ResolvedPath source(entry.OrigFileName);
    std::optional<platform::ResolvedPath> dest(std::in_place, destName);
    run.FileGoOn = true;
    if (dest->isFile()) {
        std::string renamed = destName;
        applyExistAction(options.ExistAction, renamed, run, display);
        if (renamed != destName) {
            dest.emplace(renamed);
        }
    }
    if (!source.isFile()) {
        conversions.drop(index);
        ++run.NotFoundCount;
        return std::nullopt;
    }
    if (!run.FileGoOn) {
        conversions.drop(index);
        ++run.SkippedCount;
        return std::nullopt;
    }
    if (!volume.takesFileName(dest->programPath())) {
        conversions.drop(index);
        display.LogLine(texts::formatTextOnce(RefusedNameRow, {platform::shownPath(dest->programPath())}));
        ++run.FailedCount;
        return std::nullopt;
    }
    if (conversions.converts(index)) {
        return conversions.convertEntry(index, source, *dest, run, display, landed);
    }
    return transferEntry(options.TransferMode, options.ExistAction, source, *dest, destName, run, display,
                         &landed, options.Verify, ahead.take(index));
}

// One entry of the loop. A file that the volume cannot hold is not attempted; it counts as
// failed, with the line that says why.
void copyEntry(const CopyOptions& options, const RunVolume& volume, const RunPlan& plan, int index,
               RunConversions& conversions, AheadOfTurn ahead, store::TfdbObject& listDb, RunState& run,
               ProgressDisplay& display, std::vector<std::string>& written) {
    display.SetFileBar(0);
    store::TrackEntry entry;
    store::readTrackEntry(listDb, index, entry);
    display.SetFileBar(doneFraction(index, run.EntryCount));
    run.FileGoOn = true;
    std::string landed;
    EntryOutcome outcome = EntryOutcome::Failed;
    const int64_t writes = plan.written[static_cast<size_t>(index)];
    if (volume.tooBig(writes)) {
        display.LogLine(volume.tooBigLine(entry.FileName, writes));
    } else if (auto transferred = transferTo(index, plan.destNames[index], entry, options, volume,
                                             conversions, ahead, run, display, landed)) {
        outcome = *transferred;
    } else {
        return;
    }
    countOutcome(outcome, run);
    if (conversions.converts(index) &&
        (outcome == EntryOutcome::Copied || outcome == EntryOutcome::CopiedNotMoved)) {
        ++run.ConvertedCount;
    }
    // A move that had to keep its source still put its copy in place.
    if (outcome == EntryOutcome::Copied || outcome == EntryOutcome::CopiedNotMoved) {
        if (landed != entry.FileName) {
            run.LandedNames[index] = landed;
        }
        if (volume.flushAtEnd()) {
            written.push_back(landed);
        }
    }
    // The entry counts as done whatever came of its transfer.
    if (entry.Size > 0) {
        run.DoneBytes = std::min(run.DoneBytes + entry.Size, run.TotalBytes);
    }
    double overall = doneFraction(run.DoneBytes, run.TotalBytes);
    display.SetOverallBar(overall);
    display.ShowStatus(StatusAll, overall);
    if (!run.FileGoOn && outcome != EntryOutcome::PolicySkipped) {
        display.LogLine(texts::GetText(SkippedRow));
    }
}

void titleTransfers(TransferMode mode, ProgressDisplay& display) {
    bool move = mode == TransferSystemMove;
    display.view().setPhaseTitle(texts::GetText(move ? 139 : 137));
    display.LogLine(texts::GetText(move ? 140 : 138));
}

// The verdict line: what became of every entry, in the words of the mode; an aborted run says
// so first and counts the entries it never reached.
std::string summaryLine(TransferMode mode, const RunState& run, bool aborted) {
    const bool move = mode == TransferSystemMove;
    if (aborted) {
        std::string line = texts::FormatText(
            move ? AbortedMoveSummaryRow : AbortedCopySummaryRow,
            {run.CopiedCount, run.SkippedCount, run.FailedCount, run.NotFoundCount, run.NotStartedCount});
        if (run.ConvertedCount > 0) {
            line += texts::FormatText(ConvertedSummaryRow, {run.ConvertedCount});
        }
        return line;
    }
    std::string line =
        texts::FormatText(move ? MoveSummaryRow : CopySummaryRow,
                          {run.CopiedCount, run.SkippedCount, run.FailedCount, run.NotFoundCount});
    if (run.ConvertedCount > 0) {
        line += texts::FormatText(ConvertedSummaryRow, {run.ConvertedCount});
    }
    return line;
}

void closeRun(const CopyOptions& options, store::TfdbObject& listDb, RunState& run,
              ProgressDisplay& display) {
    const bool aborted = !run.shell.WorkActive;
    display.resetBarStamps();
    // An aborted run's bars stay where it stopped: full bars would say that it got there.
    if (!aborted) {
        display.SetOverallBar(1);
        display.SetFileBar(1);
    }
    display.LogLine("");
    display.LogLine(texts::GetText(aborted ? 147 : 146));
    if (options.CreateList && !aborted) {
        WritePlaylist(options, listDb, run.LandedNames, display);
    }
    // The verdict comes last, where a person looks for it, with the counts that a run that
    // failed for every entry would otherwise hide behind the completion line.
    const std::string summary = summaryLine(options.TransferMode, run, aborted);
    display.LogLine(summary);
    display.view().showSummary(summary, !aborted && run.FailedCount == 0 && run.NotFoundCount == 0);
    display.ClearStatus();
}

// Sets the run flags back to idle however the run ends: its end, a refusal before the first
// entry, or an error that rises to the caller (the close guard would otherwise refuse to close
// the window for ever).
class IdleAtEnd {
public:
    explicit IdleAtEnd(ShellFlags& shell) : m_shell(shell) {}
    IdleAtEnd(const IdleAtEnd&) = delete;
    IdleAtEnd& operator=(const IdleAtEnd&) = delete;
    ~IdleAtEnd() {
        m_shell.RunIdle = true;
        m_shell.WorkActive = false;
        m_shell.CopyCancelCell = -1;
    }

private:
    ShellFlags& m_shell;
};

} // namespace

char destDriveLetter(std::string_view destFolder) {
    if (destFolder.empty()) {
        return '\0';
    }
    char first = destFolder.front();
    if (first >= 'a' && first <= 'z') {
        first = static_cast<char>(first - 'a' + 'A');
    }
    return first >= 'A' && first <= 'Z' ? first : '\0';
}

void ScanSources(store::TfdbObject& listDb, RunState& run, ProgressDisplay& display,
                 std::vector<int64_t>* lengths, const std::function<void()>& meanwhile) {
    // The sources are opened and measured a block at a time by the file probes: on two threads,
    // two files at once, for a block of a few hundred or more, else on this thread (each still
    // opened with all sharing denied, one open at a time per file); the bar moves after each
    // block.
    constexpr int ScanBlock = 4096;
    display.view().setPhaseTitle(texts::GetText(123));
    display.LogLine(texts::GetText(124));
    run.TotalBytes = 0;
    run.MissingCount = 0;
    run.UnreadableCount = 0;
    run.EntryCount = store::trackCount(listDb);
    if (lengths) {
        lengths->assign(run.EntryCount, -1);
    }
    display.SetFileBar(0);
    if (run.EntryCount == 0 && meanwhile) {
        meanwhile();
    }
    std::vector<std::string> sources;
    for (int first = 0; first < run.EntryCount; first += ScanBlock) {
        const int end = std::min(run.EntryCount, first + ScanBlock);
        sources.clear();
        sources::FileProbes probes(true, static_cast<size_t>(end - first));
        for (int i = first; i < end; ++i) {
            sources.push_back(store::readTrackField(listDb, i, store::TrackField::OrigFileName).toText());
            probes.add(sources.back());
        }
        if (first == 0 && meanwhile) {
            meanwhile();
        }
        probes.finish();
        for (int i = first; i < end; ++i) {
            // The open tells most sources apart; only one that fails to open is looked at again.
            const int64_t length = probes.answer(static_cast<size_t>(i - first));
            if (length < 0) {
                ++(platform::fileExists(sources[static_cast<size_t>(i - first)]) ? run.UnreadableCount
                                                                                 : run.MissingCount);
                continue;
            }
            run.TotalBytes += length;
            if (lengths) {
                (*lengths)[i] = length;
            }
            store::setTrackField(listDb, i, store::TrackField::Size, store::sizeValue(length));
        }
        display.SetFileBar(doneFraction(end, run.EntryCount));
    }
    display.SetFileBar(1);
    logScanCounts(run, display);
}

TransferMode transferModeFromIndex(int index) {
    return index == TransferOwnCopy || index == TransferSystemMove ? static_cast<TransferMode>(index)
                                                                   : TransferSystemCopy;
}

void CopyRun(const CopyOptions& given, store::TfdbObject& listDb, RunState& run, ProgressDisplay& display,
             const FreeSpaceQuery& freeSpace) {
    // A destination the preview resolved is taken as it stands; only a bare typed folder is
    // resolved here, where it is read.
    CopyOptions options = given;
    if (given.Dest) {
        options.DestFolder = given.Dest->programPath;
    }
    run.shell.RunIdle = false;
    run.shell.WorkActive = true;
    run.shell.CopyCancelCell = 0;
    const IdleAtEnd idleAtEnd(run.shell);
    display.view().clearLog();
    run.TotalBytes = 0;
    run.DoneBytes = 0;
    run.CopiedCount = 0;
    run.SkippedCount = 0;
    run.FailedCount = 0;
    run.NotFoundCount = 0;
    run.NotStartedCount = 0;
    run.ConvertedCount = 0;
    run.LandedNames.clear();
    display.ClearStatus();
    const RunVolume volume(options);
    std::vector<int64_t> lengths;
    RunPlan runPlan;
    ScanSources(listDb, run, display, &lengths,
                [&] { runPlan = planNames(listDb, run.EntryCount, options, volume); });
    planSizes(runPlan, options, volume, std::move(lengths));
    const bool anyConverted =
        std::find(runPlan.converted.begin(), runPlan.converted.end(), true) != runPlan.converted.end();
    // A conversion that cannot be made here is said before anything is written.
    if (anyConverted) {
        if (const std::optional<std::string> missing = missingEncoderLine(options.Conversion)) {
            display.view().showMessage(*missing);
            return;
        }
    }
    int64_t freeBytes = -1;
    if (!destinationHasRoom(options, runPlan.spaceNeeded, display, freeSpace, freeBytes)) {
        return;
    }
    CreateDestFolders(options.DestFolder, runPlan.destNames, run, display);
    run.RunStartTime = display.clock().nowMilliseconds();
    display.SetOverallBar(0);
    display.SetFileBar(0);
    titleTransfers(options.TransferMode, display);
    display.view().processPendingMessages();
    // The list is the one the scan measured; entries added since are not the run's.
    const int count = std::min(store::trackCount(listDb), static_cast<int>(runPlan.lengths.size()));
    std::vector<std::string> written;
    {
        // The conversions end (and what an abort left of them goes) before the flush.
        // The conversions keep their own lists of the plan, made only when one converts.
        ConvertedEntries converted;
        converted.converts = std::move(runPlan.converted);
        if (anyConverted) {
            converted.sources = runPlan.sources;
            converted.destNames = runPlan.destNames;
            converted.lengths = runPlan.lengths;
        }
        RunConversions conversions(options, std::move(converted), volume);
        std::optional<CopiesAhead> copiesAhead;
        if (options.TransferMode == TransferSystemCopy && !options.Verify &&
            freeBytes - runPlan.spaceNeeded >= SpareForCopiesAhead) {
            copiesAhead.emplace(count, [&](int index) {
                const auto at = static_cast<size_t>(index);
                const std::string& dest = runPlan.destNames[at];
                const size_t cut = dest.find_last_of('\\');
                if (conversions.converts(index) || runPlan.lengths[at] < 0 ||
                    runPlan.lengths[at] > platform::CopyAheadMostBytes || cut == std::string::npos) {
                    return CopiesAhead::Wanted{};
                }
                // The source as planned; its turn takes the copy only for the same source unchanged.
                return CopiesAhead::Wanted{.source = runPlan.sources[at], .destFolder = dest.substr(0, cut)};
            });
        }
        for (int i = 0; i < count; ++i) {
            if (run.shell.WorkActive) {
                conversions.startAhead(i);
                if (copiesAhead) {
                    copiesAhead->startAhead(i);
                }
                const AheadOfTurn ahead{copiesAhead ? &*copiesAhead : nullptr};
                copyEntry(options, volume, runPlan, i, conversions, ahead, listDb, run, display, written);
            } else {
                // After an abort nothing more is copied ahead: what was queued or made goes now.
                conversions.cancelAll();
                copiesAhead.reset();
                ++run.NotStartedCount;
            }
        }
    }
    // Files put in place are flushed even after an abort: the device may be pulled out next.
    if (!written.empty()) {
        int lost = flushWrites(options.DestFolder, written, display);
        run.CopiedCount -= lost;
        run.FailedCount += lost;
    }
    closeRun(options, listDb, run, display);
}

} // namespace copy
