// Copies made ahead of their turn (copy_ahead.h) on a POSIX host: the source opened without a
// lock and its data copied into a file without a name in the destination's folder.
#include "platform/copy_ahead.h"

#include "platform/host_location.h"
#include "platform/path_text.h"
#include "platform/posix_io.h"
#include "platform/transfer_posix.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

void CopyMadeAheadDrop::operator()(CopyMadeAhead* made) const {
    delete made;
}

CopyAhead copyAhead(std::string_view source, const std::string& hostDestFolder) {
    const auto location = detail::locateProgramPath(source, false);
    if (!location) {
        return nullptr;
    }
    CopyAhead made(new CopyMadeAhead);
    made->hostSource = detail::joinHostPath(location->root, location->names);
    made->source.reset(::open(made->hostSource.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (!made->source || ::fstat(made->source.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > CopyAheadMostBytes) {
        return nullptr;
    }
    detail::UnnamedCopy& copy = made->copy;
    copy.file.reset(detail::createUnnamedIn(hostDestFolder, &copy.volume, &copy.closeCannotFail));
    int64_t copied = 0;
    if (!copy.file ||
        !detail::copyFileData(made->source.get(), copy.file.get(), info.st_size, nullptr, nullptr,
                              detail::VolumePair{info.st_dev, copy.volume}, &copied,
                              detail::DataEnd::OpenedLength) ||
        copied != info.st_size || !detail::copyModificationTime(made->source.get(), copy.file.get(), &info)) {
        return nullptr;
    }
    copy.hostFolder = hostDestFolder;
    made->seen = detail::seenOf(info);
    return made;
}

} // namespace platform
