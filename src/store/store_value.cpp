/*
 * Builds StoreValue objects of each kind and converts any kind to text, a boolean or a 64-bit
 * integer. Each reader goes through std::visit or get_if on the one variant. Text is parsed by
 * parseDecimal, which trims blanks, accepts a leading plus and rejects trailing characters or an
 * out-of-range number, so the readers fall back to a default instead of failing. toBool and
 * toInt64 share that parser, so a text is true when it says "true" or reads as a non-zero integer.
 */
#include "store/store_value.h"

#include <charconv>
#include <type_traits>
#include <utility>

namespace store {
namespace {

// in_place_type picks the alternative by T itself, so an int8_t stays Int8 instead of going to
// whichever alternative an ordinary converting constructor would choose.
template <typename T> StoreValue make(T value) {
    return StoreValue(StoreValue::Data(std::in_place_type<T>, std::move(value)));
}

// Only spaces and tabs are removed; a newline or other whitespace stays and makes parseDecimal
// fail.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Succeeds only when the whole trimmed text is one integer in int64_t range: " +42 " gives 42,
// while "12abc", "+" and "99999999999999999999" fail. out is meaningful only when it returns true.
bool parseDecimal(std::string_view text, int64_t& out) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // end must reach the text's end, so any trailing character rejects the whole text; from_chars
    // itself reports an out-of-range number through error.
    return error == std::errc() && end == text.data() + text.size();
}

// Folds only ASCII A to Z, so lowerWord must already be lower case; texts of different length fail
// at once.
bool equalsNoCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

StoreValue StoreValue::fromBool(bool value) {
    return make(value);
}
StoreValue StoreValue::fromInt8(int8_t value) {
    return make(value);
}
StoreValue StoreValue::fromUInt8(uint8_t value) {
    return make(value);
}
StoreValue StoreValue::fromInt16(int16_t value) {
    return make(value);
}
StoreValue StoreValue::fromUInt16(uint16_t value) {
    return make(value);
}
StoreValue StoreValue::fromInt32(int32_t value) {
    return make(value);
}
StoreValue StoreValue::fromUInt32(uint32_t value) {
    return make(value);
}
StoreValue StoreValue::fromInt64(int64_t value) {
    return make(value);
}
StoreValue StoreValue::fromUInt64(uint64_t value) {
    return make(value);
}
StoreValue StoreValue::fromText(std::string value) {
    return make(std::move(value));
}

bool StoreValue::isInteger() const {
    // Relies on every other alternative of Data being an integer type.
    return kind() != Kind::Empty && kind() != Kind::Bool && kind() != Kind::Text;
}

std::string StoreValue::toText() && {
    if (auto* text = std::get_if<std::string>(&m_data)) {
        return std::move(*text);
    }
    // Every kind but text has nothing to move, so as_const sends the call to the const& overload,
    // which formats the value.
    return std::as_const(*this).toText();
}

std::string StoreValue::toText() const& {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool>) {
                return value ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else {
                // std::to_string promotes int8_t and uint8_t to int, so an Int8 of -5 reads as
                // "-5", not as a character.
                return std::to_string(value);
            }
        },
        m_data);
}

bool StoreValue::toBool() const {
    if (const auto* text = std::get_if<std::string>(&m_data)) {
        int64_t number = 0;
        // parseDecimal trims on its own, so " 0 " is false, " TRUE " is true and "yes" is false.
        return equalsNoCase(trimBlanks(*text), "true") || (parseDecimal(*text, number) && number != 0);
    }
    // Booleans read as 1 or 0 through toInt64, so every non-text kind is true exactly when
    // non-zero.
    return toInt64() != 0;
}

int64_t StoreValue::toInt64() const {
    return std::visit(
        [](const auto& value) -> int64_t {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, std::string>) {
                int64_t number = 0;
                // Text that fails to parse, including an out-of-range number, reads as 0, the same
                // as "0".
                return parseDecimal(value, number) ? number : 0;
            } else {
                // A UInt64 of 18446744073709551615 converts modulo 2^64 to -1.
                return static_cast<int64_t>(value);
            }
        },
        m_data);
}

std::string_view kindName(StoreValue::Kind kind) {
    static constexpr std::string_view names[] = {"empty", "bool",   "int8",  "uint8",  "int16", "uint16",
                                                 "int32", "uint32", "int64", "uint64", "text"};
    auto index = static_cast<size_t>(kind);
    // The table holds one name per kind in Kind's order; a tag past its end gives "unknown".
    return index < std::size(names) ? names[index] : "unknown";
}

} // namespace store
