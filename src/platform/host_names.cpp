#include "platform/host_names.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr unsigned StandInBase = 0xF000;
constexpr size_t StandInBytes = 3;
// The first byte of every stand-in and of the escape: U+F000 to U+FFFF in UTF-8.
constexpr unsigned char StandInLead = 0xEF;

// The UTF-8 bytes of the private-use character U+F000 + code (code below 0x1000).
std::string standInFor(unsigned code) {
    const unsigned point = StandInBase + code;
    return {static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
            static_cast<char>(0x80 | (point & 0x3F))};
}

const std::string& escapeMark() {
    static const std::string mark = standInFor(0);
    return mark;
}

bool standInFits(std::string_view text, size_t at) {
    return at <= text.size() && text.size() - at >= StandInBytes;
}

bool isForbidden(char c) {
    return ForbiddenNameChars.find(c) != std::string_view::npos;
}

// A name without a stand-in's first byte and without a forbidden character reads the same on
// both sides, as most names do.
bool sameOnBothSides(std::string_view name) {
    static constexpr auto changing = [] {
        std::array<bool, 256> table{};
        for (char c : ForbiddenNameChars) {
            table[static_cast<unsigned char>(c)] = true;
        }
        table[StandInLead] = true;
        return table;
    }();
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return changing[static_cast<unsigned char>(c)]; });
}

// The forbidden character whose stand-in starts at `at`, or '\0'.
char standInAt(std::string_view text, size_t at) {
    if (!standInFits(text, at) || static_cast<unsigned char>(text[at]) != StandInLead) {
        return '\0';
    }
    for (char c : ForbiddenNameChars) {
        if (text.compare(at, StandInBytes, standInFor(static_cast<unsigned char>(c))) == 0) {
            return c;
        }
    }
    return '\0';
}

bool escapeAt(std::string_view text, size_t at) {
    return standInFits(text, at) && text.compare(at, StandInBytes, escapeMark()) == 0;
}

// A stand-in or the escape mark starts at `at`: a host name holding one needs the escape.
bool reservedAt(std::string_view text, size_t at) {
    return at < text.size() && static_cast<unsigned char>(text[at]) == StandInLead &&
           (escapeAt(text, at) || standInAt(text, at) != '\0');
}

} // namespace

std::string programNameOfHostName(std::string_view hostName) {
    if (sameOnBothSides(hostName)) {
        return std::string(hostName);
    }
    std::string name;
    name.reserve(hostName.size());
    for (size_t i = 0; i < hostName.size(); ++i) {
        if (isForbidden(hostName[i])) {
            name += standInFor(static_cast<unsigned char>(hostName[i]));
        } else if (reservedAt(hostName, i)) {
            name += escapeMark();
            name.append(hostName, i, StandInBytes);
            i += StandInBytes - 1;
        } else {
            name += hostName[i];
        }
    }
    return name;
}

std::string hostNameOfProgramName(std::string_view programName) {
    if (programName.find(static_cast<char>(StandInLead)) == std::string_view::npos) {
        return std::string(programName);
    }
    std::string name;
    name.reserve(programName.size());
    for (size_t i = 0; i < programName.size(); ++i) {
        if (escapeAt(programName, i) && reservedAt(programName, i + StandInBytes)) {
            name.append(programName, i + StandInBytes, StandInBytes);
            i += 2 * StandInBytes - 1;
        } else if (char c = standInAt(programName, i); c != '\0') {
            name += c;
            i += StandInBytes - 1;
        } else {
            name += programName[i];
        }
    }
    return name;
}

} // namespace platform
