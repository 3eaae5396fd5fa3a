#include "plan/run_names.h"

#include "platform/host_names.h"
#include "platform/name_case.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace plan {

namespace {

size_t hostBytes(std::string_view programName) {
    return platform::hostNameOfProgramName(programName).size();
}

// The start of the last UTF-8 character of `text` (not empty).
size_t lastCharacterStart(std::string_view text) {
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

} // namespace

std::string numberedName(std::string_view path, int number) {
    const size_t nameStart =
        path.find_last_of("\\/") == std::string_view::npos ? 0 : path.find_last_of("\\/") + 1;
    const std::string_view folder = path.substr(0, nameStart);
    const std::string_view name = path.substr(nameStart);
    const size_t dot = name.rfind('.');
    const std::string_view ext =
        dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
    std::string stem(name.substr(0, name.size() - ext.size()));
    std::string extension(ext);
    const std::string suffix = " (" + std::to_string(number) + ")";
    // The stem gives way first; only an extension that alone leaves no room for the number is
    // cut from its end as well.
    while (hostBytes(stem + suffix + extension) > MostNameBytes && !(stem.empty() && extension.empty())) {
        std::string& cut = stem.empty() ? extension : stem;
        cut.erase(lastCharacterStart(cut));
    }
    // A cut may end the stem in a blank or a dot, which Windows rules drop from a name, and an
    // extension cut short ends the name itself.
    for (std::string* cut : {&stem, &extension}) {
        while (!cut->empty() && (cut->back() == ' ' || cut->back() == '.')) {
            cut->pop_back();
        }
    }
    return std::string(folder) + stem + suffix + extension;
}

std::vector<RunNameChange> runNameChanges(size_t count, const std::function<std::string(size_t)>& nameAt) {
    // Each name is kept as 32 bits of the hash of its folded form beside its place, eight bytes
    // an entry, sorted by hash; names of one hash are told apart by folding them again, which
    // happens only for names that are one (or for the rare hashes that two names share).
    struct HashedPlace {
        uint32_t hash;
        uint32_t index;
        bool operator<(const HashedPlace& other) const {
            return hash != other.hash ? hash < other.hash : index < other.index;
        }
    };
    const auto hashOf = [](const std::string& folded) {
        return static_cast<uint32_t>(std::hash<std::string_view>{}(folded));
    };
    std::vector<HashedPlace> byHash;
    byHash.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string name = nameAt(i);
        if (!name.empty()) {
            byHash.push_back({hashOf(platform::foldNameCase(name)), static_cast<uint32_t>(i)});
        }
    }
    std::sort(byHash.begin(), byHash.end());
    // The first entry, in list order, whose folded name is `folded`.
    const auto findFirst = [&](uint32_t hash, const std::string& folded) -> std::optional<size_t> {
        auto it = std::lower_bound(byHash.begin(), byHash.end(), HashedPlace{hash, 0});
        for (; it != byHash.end() && it->hash == hash; ++it) {
            if (platform::foldNameCase(nameAt(it->index)) == folded) {
                return it->index;
            }
        }
        return std::nullopt;
    };
    // A later entry and the first of its name, in list order. Only a hash that more than one
    // entry has can hide one.
    std::vector<std::pair<size_t, size_t>> repeats;
    for (size_t at = 0; at < byHash.size();) {
        size_t end = at + 1;
        while (end < byHash.size() && byHash[end].hash == byHash[at].hash) {
            ++end;
        }
        if (end - at > 1) {
            std::vector<std::pair<std::string, size_t>> firsts; // folded name, its first entry
            for (size_t k = at; k < end; ++k) {
                std::string folded = platform::foldNameCase(nameAt(byHash[k].index));
                auto same = std::find_if(firsts.begin(), firsts.end(),
                                         [&](const auto& first) { return first.first == folded; });
                if (same != firsts.end()) {
                    repeats.emplace_back(byHash[k].index, same->second);
                } else {
                    firsts.emplace_back(std::move(folded), byHash[k].index);
                }
            }
        }
        at = end;
    }
    std::sort(repeats.begin(), repeats.end());
    // The first entry of each name keeps it; a later one takes a number that no entry plans as
    // its own name and no earlier one took.
    // The numbers below the one a name last took stay taken (names are only ever added), so the
    // next entry of that very name starts from it: a name planned a hundred times tries each
    // number once, not a hundred times over.
    std::unordered_set<std::string> numbered;
    std::unordered_map<std::string, int> lastNumberOf;
    std::vector<RunNameChange> changes;
    for (const auto& [index, first] : repeats) {
        const std::string name = nameAt(index);
        int& number = lastNumberOf[name];
        for (++number;; ++number) {
            std::string numberedForm = numberedName(name, number);
            std::string folded = platform::foldNameCase(numberedForm);
            if (!findFirst(hashOf(folded), folded) && numbered.insert(std::move(folded)).second) {
                changes.push_back({index, std::move(numberedForm), first});
                break;
            }
        }
    }
    return changes;
}

std::vector<RunNameChange> runNameChanges(const std::vector<std::string>& written) {
    return runNameChanges(written.size(), [&written](size_t i) { return written[i]; });
}

std::vector<std::string> distinctRunNames(std::vector<std::string> written) {
    for (RunNameChange& change : runNameChanges(written)) {
        written[change.index] = std::move(change.name);
    }
    return written;
}

} // namespace plan
