#include "plan/run_names.h"

#include "platform/host_names.h"
#include "platform/name_case.h"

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
    const std::string suffix = " (" + std::to_string(number) + ")";
    while (!stem.empty() && hostBytes(stem + suffix + std::string(ext)) > MostNameBytes) {
        stem.erase(lastCharacterStart(stem));
    }
    // A cut may end the stem in a blank or a dot, which Windows rules drop from a name.
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) {
        stem.pop_back();
    }
    return std::string(folder) + stem + suffix + std::string(ext);
}

std::vector<RunNameChange> runNameChanges(size_t count, const std::function<std::string(size_t)>& nameAt) {
    // Each name is kept as the hash of its folded form with its place; names of one hash are
    // told apart by folding them again, which happens only for names that are one (or for the
    // rare hashes that two names share).
    const auto hashOf = [](const std::string& folded) { return std::hash<std::string_view>{}(folded); };
    std::unordered_multimap<size_t, size_t> firstOf; // hash of a folded name -> its first entry
    firstOf.reserve(count);
    const auto findFirst = [&](size_t hash, const std::string& folded) -> std::optional<size_t> {
        const auto [from, to] = firstOf.equal_range(hash);
        for (auto it = from; it != to; ++it) {
            if (platform::foldNameCase(nameAt(it->second)) == folded) {
                return it->second;
            }
        }
        return std::nullopt;
    };
    std::vector<std::pair<size_t, size_t>> repeats; // a later entry and the first of its name
    for (size_t i = 0; i < count; ++i) {
        const std::string name = nameAt(i);
        if (name.empty()) {
            continue;
        }
        const std::string folded = platform::foldNameCase(name);
        const size_t hash = hashOf(folded);
        if (const std::optional<size_t> first = findFirst(hash, folded)) {
            repeats.emplace_back(i, *first);
        } else {
            firstOf.emplace(hash, i);
        }
    }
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
