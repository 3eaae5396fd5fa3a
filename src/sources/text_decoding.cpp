/*
 * Turns line and tag bytes into UTF-8 text. Bytes that already form well-formed UTF-8 pass
 * unchanged; other bytes are either repaired, with each bad byte becoming U+FFFD, or read as
 * Windows-1251. sequenceLength judges one sequence at a time and is shared by the check and the
 * repair. appendUtf8 encodes the replacement and Windows-1251 characters.
 */
#include "sources/text_decoding.h"

#include <array>
#include <cstdint>

namespace sources {
namespace {

// The length of the well-formed sequence at `at`, or 0 when none starts there.
size_t sequenceLength(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    // The allowed range for the second byte narrows by lead byte; later continuation bytes must
    // always be 0x80..0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 would only start overlong two-byte forms, so they fall to the last branch
    // together with 0xF5..0xFF and bare continuation bytes 0x80..0xBF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is not well-formed.
    if (bytes.size() - at < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// Writes at most three bytes, since every point passed here is below 0x10000.
void appendUtf8(std::string& text, uint32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// The characters of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<uint16_t, 64> Windows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

bool isValidUtf8(std::string_view bytes) {
    // Most lines are ASCII as a whole, or for long stretches.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    for (size_t at = 0; at < bytes.size();) {
        if (ascii(bytes[at])) {
            ++at;
            continue;
        }
        const size_t length = sequenceLength(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string repairedUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = sequenceLength(bytes, at);
        // Only the one bad byte is replaced, and the walk resumes at the next byte: E2 82 41 gives
        // U+FFFD, U+FFFD, then 'A'.
        if (length == 0) {
            appendUtf8(text, 0xFFFD);
            ++at;
        } else {
            text.append(bytes.substr(at, length));
            at += length;
        }
    }
    return text;
}

std::string utf8FromWindows1251(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else if (byte < 0xC0) {
            appendUtf8(text, Windows1251High[byte - 0x80]);
        } else {
            // 0xC0..0xFF map by arithmetic: 0xC0 gives U+0410 and 0xFF gives U+044F.
            appendUtf8(text, 0x0410 + (byte - 0xC0));
        }
    }
    return text;
}

std::string decodedLine(std::string_view bytes, bool utf8Playlist) {
    // Valid UTF-8 is kept even when the playlist is not marked UTF-8, since an ASCII line is valid
    // in both.
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return utf8Playlist ? repairedUtf8(bytes) : utf8FromWindows1251(bytes);
}

} // namespace sources
