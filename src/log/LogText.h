#pragma once
// A text for LogMsg("%s", ...): a NUL byte (a controller's serial letter may be one) would
// end the line there, so each is written as \x00 and the rest of the line is kept.

#include <string>
#include <string_view>

namespace corvane {

inline std::string LoggableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\0') {
            out += "\\x00";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace corvane
