/*
 * Turns playlist lines and folder paths into program paths. A line is trimmed first. It is then
 * kept as a file address, converted as a slash-rooted path, kept when already rooted or an
 * address, or else joined to the playlist's folder name by name. A joined path has doubled
 * separators collapsed, except a leading pair.
 */
#include "sources/source_paths.h"

#include "platform/drives.h"
#include "platform/host_names.h"

#include <algorithm>

namespace sources {

namespace {

// "/" is a separator on this platform too; an address ("file:///...") keeps its form.
std::string withBackslashes(std::string_view path) {
    std::string text(path);
    if (text.find("://") == std::string::npos) {
        std::replace(text.begin(), text.end(), '/', '\\');
    }
    return text;
}

bool startsWithDrive(std::string_view text) {
    return text.size() >= 2 && text[1] == ':' &&
           ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

bool startsWithFileScheme(std::string_view text) {
    constexpr std::string_view scheme = "file://";
    return text.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), text.begin(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); });
}

// The names of a relative line ("\" separators already) each as a program name.
std::string programNamesOf(std::string_view relative) {
    std::string path;
    size_t start = 0;
    for (;;) {
        // For the last name, end is npos and substr takes the rest. "a\b" converts "a" and then
        // "b", joined by one separator.
        const size_t end = relative.find('\\', start);
        path += platform::programNameOfHostName(relative.substr(start, end - start));
        if (end == std::string_view::npos) {
            return path;
        }
        path += '\\';
        start = end + 1;
    }
}

} // namespace

std::string CollapseBackslashes(std::string_view path, int start) {
    // The first start-1 characters are never collapsed. With start 3, the loop first compares
    // characters 1 and 2, so the leading pair of "\\host\\a" survives while the later pair goes,
    // giving "\\host\a". A start of 0 or 1 protects nothing.
    const size_t keep = std::min(static_cast<size_t>(std::max(start - 1, 0)), path.size());
    std::string result;
    result.reserve(path.size());
    // The text goes over in runs; a separator that follows another is left out between them.
    size_t from = 0;
    for (size_t i = std::max<size_t>(keep, 1); i < path.size(); ++i) {
        if (path[i] == '\\' && path[i - 1] == '\\') {
            result.append(path.substr(from, i - from));
            from = i + 1;
        }
    }
    result.append(path.substr(from));
    return result;
}

std::string StripTrailingBackslashes(std::string_view path) {
    // "C:\dir\\" becomes "C:\dir". "\" becomes empty.
    while (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::string_view trimControlChars(std::string_view text) {
    // Spaces and every byte up to 32 are trimmed. Bytes of 128 and above count as text, through
    // the unsigned cast.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isControl(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isControl(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string playlistFolderOf(std::string_view playlistPath) {
    const std::string path = withBackslashes(playlistPath);
    // The folder ends at the last separator or drive colon; a bare name has no folder and gives
    // empty.
    const size_t last = path.find_last_of("\\:");
    if (last == std::string::npos) {
        return {};
    }
    // The separator is kept after a drive or at the root. "C:\dir\x.m3u" gives "C:\dir",
    // "C:\x.m3u" gives "C:\", "\x.m3u" gives "\" and "C:x.m3u" gives "C:".
    const bool dropSeparator =
        path[last] == '\\' && last > 0 && path[last - 1] != ':' && path[last - 1] != '\\';
    return path.substr(0, dropSeparator ? last : last + 1);
}

std::string resolvePlaylistLine(std::string_view line, std::string_view folder) {
    const std::string_view trimmed = trimControlChars(line);
    if (startsWithFileScheme(trimmed)) {
        // When no program path comes back, the address is kept as trimmed.
        return platform::fullProgramPath(trimmed).value_or(std::string(trimmed));
    }
    // A single leading slash is taken as a host path; an empty conversion falls back to
    // backslashes. "//" is left to the rooted test below.
    if (trimmed.starts_with('/') && !trimmed.starts_with("//")) {
        const std::string path = platform::toProgramPath(trimmed);
        return path.empty() ? withBackslashes(trimmed) : path;
    }
    const std::string text = withBackslashes(trimmed);
    if (startsWithDrive(text) || text.starts_with('\\') || text.find("://") != std::string::npos) {
        return text;
    }
    // An empty or drive-only folder takes the name without a separator: "C:" with "a.mp3" gives
    // "C:a.mp3".
    const bool currentFolder = folder.empty() || folder.back() == ':';
    std::string joined(folder);
    if (!currentFolder) {
        joined += '\\';
    }
    joined += programNamesOf(text);
    // Start 3 keeps a folder's leading "\\" pair while doubled separators after it collapse.
    return CollapseBackslashes(joined, 3);
}

} // namespace sources
