/*
 * Runs the platform's copy and move services for one entry of a copy run. runSystemCopy wraps
 * CopyProgress in a lambda that the copy service calls with the file's total and transferred
 * bytes, and it also hands over run.shell.CopyCancelCell. CopyProgress moves both bars, lets the
 * window handle its pending messages, and answers Cancel once the run is aborted or the entry is
 * skipped. runSystemMove passes its arguments straight through, with no progress or cancel.
 */
#include "copy/system_transfer.h"

namespace copy {

platform::CopyProgressAnswer CopyProgress(int64_t total, int64_t transferred, const RunState& run,
                                          ProgressDisplay& display) {
    // The overall bar adds this file's bytes so far to those of the files before it, but
    // run.DoneBytes itself is left unchanged here.
    display.SetOverallBar(doneFraction(run.DoneBytes + transferred, run.TotalBytes));
    display.SetFileBar(doneFraction(transferred, total));
    display.view().processPendingMessages();
    bool goOn = run.shell.WorkActive && run.FileGoOn;
    return goOn ? platform::CopyProgressAnswer::Continue : platform::CopyProgressAnswer::Cancel;
}

bool runSystemCopy(const platform::ResolvedPath& source, const platform::ResolvedPath& dest, RunState& run,
                   ProgressDisplay& display, platform::ExistingFile existing,
                   const platform::TakenNameRoutine& onTaken, const platform::WrittenCopyCheck& check,
                   platform::CopyAhead ahead) {
    auto progress = [&run, &display](int64_t total, int64_t transferred) {
        return CopyProgress(total, transferred, run, display);
    };
    return platform::systemCopy(source, dest, progress, &run.shell.CopyCancelCell, existing, onTaken, check,
                                std::move(ahead));
}

platform::MoveResult runSystemMove(const platform::ResolvedPath& source, const platform::ResolvedPath& dest,
                                   const platform::TakenNameRoutine& onTaken,
                                   const platform::MovedCopyCheck& check) {
    return platform::systemMove(source, dest, onTaken, check);
}

} // namespace copy
