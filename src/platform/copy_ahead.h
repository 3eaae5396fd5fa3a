// A small file's copy made ahead of its turn, on a thread of the caller's, while the files
// before it are still being put in place: its data goes into a file without a name in the
// destination's folder, so nothing of it stands there and dropping it leaves nothing.
//
// At its turn systemCopy (transfer.h) takes it only when the source is still the very file it
// was made from and unchanged since: the lookup of the source at the turn must see the same
// file, length, modification and change times as the open did before the data was read. The
// source is locked only then, as any copy locks it; a source that another open holds then fails
// as it would have. Else the copy is made again from the start, at its turn.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class CopyMadeAhead;
struct CopyMadeAheadDrop {
    void operator()(CopyMadeAhead* made) const;
};
using CopyAhead = std::unique_ptr<CopyMadeAhead, CopyMadeAheadDrop>;

// The longest source copied ahead: the system copy's first chunk, so that its turn reports the
// progress of one chunk as a copy at its turn would.
inline constexpr int64_t CopyAheadMostBytes = int64_t{1} << 20;

// The copy of the program path `source` made ahead into the host folder `hostDestFolder`; null
// where it cannot be made so: a source that is missing as written (its letter case is left for
// its turn to find), not a regular file or longer than CopyAheadMostBytes, a folder whose file
// system makes no files without a name, or any failure. Safe on any thread.
CopyAhead copyAhead(std::string_view source, const std::string& hostDestFolder);

} // namespace platform
