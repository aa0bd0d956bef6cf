/*
 * Tests one JSON value at a time for type, keys, size or range, and converts numbers, names and
 * hex text to native values. Each check returns true or ends in Fail, which keeps a single message
 * for Error(). A caller has to stop at the first false, because a later failure replaces the
 * stored message.
 */
#include "document/SetupJsonChecks.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "document/ErrorExcerpt.h"
#include "document/SetupJsonFields.h"

namespace corvane::json_fields {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::string Indexed(const std::string& field, std::size_t index) {
    return field + "[" + std::to_string(index) + "]";
}

std::string Dot(const std::string& field, const char* key) {
    return field + "." + key;
}

std::string Quoted(const std::string& utf8) {
    return QuotedExcerpt(utf8);
}

// Returns false in every case, so a check can store its message and leave in one return statement.
bool CJsonChecker::Fail(const std::string& field, const std::string& problem) {
    m_error = field + ": " + problem;
    return false;
}

bool CJsonChecker::Object(const Json& value, const std::string& field,
                          std::initializer_list<const char*> required,
                          std::initializer_list<const char*> optional) {
    if (!value.is_object()) return Fail(field, "must be an object");
    for (const char* key : required) {
        if (!value.contains(key)) {
            // The field text "(top level)" is a marker, not a name: a key missing there is
            // reported as "splitters", while one missing inside "layout" is reported as
            // "layout.names".
            return Fail(field == "(top level)" ? key : Dot(field, key), "missing");
        }
    }
    for (const auto& [key, item] : value.items()) {
        // A structured binding cannot be captured by clang 14 (the fuzz build).
        const std::string& name = key;
        const auto known = [&](std::initializer_list<const char*> keys) {
            return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return name == k; });
        };
        if (!known(required) && !known(optional)) {
            // The name as it was typed, which may be anything, at most 200 characters of it.
            const std::string shown = ErrorExcerpt(name);
            return Fail(field == "(top level)" ? shown : Dot(field, shown.c_str()),
                        "unknown field");
        }
    }
    return true;
}

bool CJsonChecker::Array(const Json& value, const std::string& field,
                         std::optional<std::size_t> size) {
    if (!value.is_array()) return Fail(field, "must be an array");
    // Without a size, an array of any length passes, including an empty one.
    if (size && value.size() != *size) {
        return Fail(field, "has " + std::to_string(value.size()) + " entries, expected " +
                               std::to_string(*size));
    }
    return true;
}

bool CJsonChecker::Int(const Json& value, const std::string& field, std::int64_t low,
                       std::int64_t high, std::int64_t& out) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // A number written with a fraction, such as 3.0, is held as floating point and is refused here
    // even though its value is whole.
    if (!value.is_number_integer()) return Fail(field, "must be an integer from " + range);
    // Values above the signed 64-bit maximum must be caught before the cast below:
    // 18446744073709551615 would become -1 there and pass the Int32 range. The comparison needs
    // high to be zero or more, since high is itself cast to unsigned.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
        return Fail(field, std::to_string(value.get<std::uint64_t>()) + " is outside " + range);
    }
    const auto number = value.is_number_unsigned()
                            ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                            : value.get<std::int64_t>();
    if (number < low || number > high) {
        return Fail(field, std::to_string(number) + " is outside " + range);
    }
    out = number;
    return true;
}

bool CJsonChecker::Int32(const Json& value, const std::string& field, std::int32_t& out) {
    std::int64_t number = 0;
    // The limits given here make the narrowing below lossless; out keeps its old value when the
    // check fails.
    if (!Int(value, field, kInt32Min, kInt32Max, number)) return false;
    out = static_cast<std::int32_t>(number);
    return true;
}

bool CJsonChecker::Name(const Json& value, const std::string& field, std::string& out) {
    if (!value.is_string()) return Fail(field, "must be a string");
    std::uint32_t bad = 0;
    if (!Utf8ToLatin1(value.get_ref<const std::string&>(), out, bad)) {
        char code[16];
        // At least four digits are printed, so the euro sign shows as U+20AC; even a full 32-bit
        // value needs only 11 of the 16 bytes, terminator included.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
        return Fail(field, std::string("character ") + code +
                               " does not fit in a setup file (names are 8-bit, U+0000 to "
                               "U+00FF)");
    }
    return true;
}

bool CJsonChecker::Hex(const Json& value, const std::string& field,
                       std::vector<std::uint8_t>& out) {
    // Gives 0 to 15, or -1 for any other character, which the loop tests for after reading both
    // digits of a pair.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (!value.is_string()) return Fail(field, "must be a string of hex digits");
    const auto& text = value.get_ref<const std::string&>();
    // The even length is what lets the loop read text[i + 1] without running past the end. An
    // empty string passes and gives no bytes.
    if (text.size() % 2 != 0) return Fail(field, "must have an even number of hex digits");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) return Fail(field, "must be a string of hex digits");
        // The first digit is the high half: "1f" gives 1 * 16 + 15 = 31.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    // Filled only once every pair has decoded, so a bad digit late in the text leaves out as it
    // was.
    out = std::move(bytes);
    return true;
}

}  // namespace corvane::json_fields
