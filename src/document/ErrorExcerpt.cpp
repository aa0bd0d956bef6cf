#include "document/ErrorExcerpt.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace corvane {

namespace {

// A control character as JSON would write it, so that an error stays on one line.
std::string Escaped(unsigned char c) {
    switch (c) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default: {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            return code;
        }
    }
}

// text's first 200 characters, as they are.
std::string Cut(const std::string& text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A continuation byte (10xxxxxx) belongs to the character before it.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (++characters > kMaxQuotedCharacters) return text.substr(0, at) + "...";
    }
    return text;
}

}  // namespace

std::string ErrorExcerpt(const std::string& text) {
    std::string excerpt;
    for (const char byte : Cut(text)) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == 0x7f) {
            excerpt += Escaped(c);
        } else {
            excerpt += byte;
        }
    }
    return excerpt;
}

std::string QuotedExcerpt(const std::string& utf8) {
    return nlohmann::json(Cut(utf8)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace corvane
