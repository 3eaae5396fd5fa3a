/*
 * Converts between program paths and the host paths shown to users; each direction falls back to
 * returning the input text unchanged when no mapping applies.
 */
#include "platform/shown_paths.h"

#include "platform/drives.h"
#include "platform/host_location.h"
#include "platform/path_text.h"

namespace platform {

std::string shownPath(std::string_view programPath) {
    auto location = detail::hostLocationOf(programPath);
    return location ? detail::joinHostPath(location->root, location->names) : std::string(programPath);
}

std::string programPathOfShown(std::string_view text) {
    // Only text with a single leading slash is taken as a host path; text starting with "//" is
    // returned as given.
    if (text.starts_with('/') && !text.starts_with("//")) {
        std::string path = toProgramPath(text);
        // An empty result means the host path has no program path.
        if (!path.empty()) {
            return path;
        }
    }
    return std::string(text);
}

} // namespace platform
